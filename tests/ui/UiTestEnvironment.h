// The one application object of the window-layer tests, made before the first test, and a
// recorder that answers every modal request at once and keeps it for the test to check.
#pragma once

#include "ui/ModalSeam.h"

#include <functional>
#include <vector>

// Installs itself as the modal answerer while it lives; answers with `answer` (default: OK).
class ModalRecorder {
public:
    ModalRecorder();
    explicit ModalRecorder(std::function<TModalAnswer(const TModalRequest&)> answer);
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    const std::vector<TModalRequest>& requests() const { return m_requests; }

private:
    std::vector<TModalRequest> m_requests;
    std::function<TModalAnswer(const TModalRequest&)> m_answer;
};

// The program path the test application is started with.
inline constexpr const char* kTestProgramPath = "/opt/brenlo/bin/Brenlo";
