// Closing a data set with a row pending: a modified row is posted, never dropped; a failed post
// raises and leaves the set open with the row pending; an unmodified row is cancelled.
#include "DbTestHelpers.h"

#include "db/DBError.h"
#include "db/Field.h"

#include <gtest/gtest.h>

namespace {

// Broke before: close dropped a typed change without a message.
TEST(DataSetClose, PostsAModifiedEditFirst) {
    auto s = makeNamedRows({"a", "b"});
    s->open();
    s->edit();
    nameOf(*s).setAsString("x");
    s->close();
    EXPECT_FALSE(s->active());
    EXPECT_EQ(s->storedRow(1), "x|1");
}

TEST(DataSetClose, PostsAModifiedInsertFirst) {
    auto s = makeNamedRows({"a"});
    s->open();
    s->append();
    nameOf(*s).setAsString("n");
    s->close();
    // The tilde stands for the second column, which nothing set in the new row.
    EXPECT_EQ(s->storedRows(), (std::vector<std::string>{"a|1", "n|~"}));
}

TEST(DataSetClose, WritesTheControlsPendingInputAndPostsIt) {
    auto s = makeNamedRows({"a"});
    BoundLink bound(*s);
    s->open();
    s->edit();
    // The row is still unmodified when close begins, so close has to ask the link for its input
    // before it decides between post and cancel.
    bound.link.onUpdateData = [&] { nameOf(*s).setAsString("typed"); };
    s->close();
    EXPECT_EQ(s->storedRow(1), "typed|1");
}

TEST(DataSetClose, AFailedPostRaisesAndKeepsTheSetOpenWithTheRowPending) {
    auto s = makeNamedRows({"a"});
    EventCounter counter;
    int closes = 0;
    // Stays at 0 when the post fails, which shows that the post comes before the BeforeClose
    // event.
    s->BeforeClose = [&](TDataSet*) { ++closes; };
    s->open();
    s->edit();
    nameOf(*s).setAsString("x");
    s->refusePostWith = "disk full";
    try {
        s->close();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Mem1: disk full");
    }
    EXPECT_TRUE(s->active());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(s->state(), TDataSetState::dsEdit);
    // The typed value survives the failure, so the second close can post it.
    EXPECT_EQ(nameOf(*s).asString(), "x");
    // The operator may correct and close again, or cancel.
    s->refusePostWith.clear();
    s->close();
    EXPECT_EQ(s->storedRow(1), "x|1");
}

TEST(DataSetClose, CancelThenCloseDropsTheChange) {
    auto s = makeNamedRows({"a"});
    s->open();
    s->edit();
    nameOf(*s).setAsString("x");
    s->refusePostWith = "disk full";
    // The failed close leaves the edit pending, and cancel is then the way to close without
    // writing.
    EXPECT_THROW(s->close(), EDatabaseError);
    s->cancel();
    s->close();
    EXPECT_FALSE(s->active());
    EXPECT_EQ(s->storedRow(1), "a|1");
}

TEST(DataSetClose, AnUnmodifiedPendingRowIsCancelled) {
    auto s = makeNamedRows({"a"});
    s->open();
    s->edit();
    s->close();
    EXPECT_FALSE(s->active());
    // An edit that changed nothing must not write the row, yet its lock has to go.
    EXPECT_EQ(s->table()->postCount, 0);
    EXPECT_TRUE(s->locks.empty());
}

TEST(DataSetClose, ABlankNewRowIsDropped) {
    auto s = makeNamedRows({"a"});
    s->open();
    s->insert();
    s->close();
    EXPECT_EQ(s->storedRows(), std::vector<std::string>{"a|1"});
}

TEST(DataSetClose, DestructionPostsAModifiedRow) {
    auto s = makeNamedRows({"a"});
    // Holds on to the table, which is read after the set itself is gone.
    auto table = s->table();
    s->open();
    s->edit();
    nameOf(*s).setAsString("x");
    s.reset();
    EXPECT_EQ(table->storedRow(1), "x|1");
}

TEST(DataSetClose, DestructionWithAFailingPostDoesNotThrow) {
    auto s = makeNamedRows({"a"});
    auto table = s->table();
    s->open();
    s->edit();
    nameOf(*s).setAsString("x");
    s->refusePostWith = "disk full";
    // Destructors are noexcept by default, so an exception leaving one would end the program. The
    // change is lost here: the stored row is still a|1.
    EXPECT_NO_THROW(s.reset());
    EXPECT_EQ(table->storedRow(1), "a|1");
}

TEST(DataSetClose, CloseRaisesNoScrollAndFreesDefaultFields) {
    auto s = makeNamedRows({"a"});
    s->open();
    ASSERT_EQ(s->fields().size(), 2u);
    EventCounter counter;
    // Attached after open so that any scroll events raised by open are not counted.
    counter.attach(*s);
    s->close();
    EXPECT_EQ(counter.afterScroll, 0);
    EXPECT_TRUE(s->fields().empty());
}

} // namespace
