/*
 * Creates the TApplication before the first test and destroys it after the last, and connects a
 * living ModalRecorder to the modal seam, so that requests are stored and answered without a
 * window.
 */
#include "UiTestEnvironment.h"

#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_application = std::make_unique<TApplication>(m_argc, m_argv); }
    void TearDown() override { m_application.reset(); }

private:
    // Must stay declared before m_argv, which points into this string's buffer: members are
    // initialised in declaration order.
    std::string m_program = kTestProgramPath;
    char* m_argv[2] = {m_program.data(), nullptr};
    int m_argc = 1;
    std::unique_ptr<TApplication> m_application;
};

// Runs during static initialisation, before the tests start; GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

ModalRecorder::ModalRecorder()
    : ModalRecorder([](const TModalRequest&) {
          TModalAnswer answer;
          answer.modalResult = mrOk;
          return answer;
      }) {}

ModalRecorder::ModalRecorder(std::function<TModalAnswer(const TModalRequest&)> answer)
    : m_answer(std::move(answer)) {
    // The lambda holds this object's address, which is why the class cannot be copied.
    setModalAnswerer([this](const TModalRequest& request) {
        m_requests.push_back(request);
        return m_answer(request);
    });
}

ModalRecorder::~ModalRecorder() {
    // Clears the answerer rather than bringing back an earlier one, so two recorders must not
    // overlap.
    setModalAnswerer({});
}
