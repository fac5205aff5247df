// A match saved with its message log full, loaded through the Game's own
// load: the log keeps showing every new message, letting its oldest lines go.
#include "Core_String.h"
#include "MatchRulesTestSupport.h"

#include <string>

namespace {

class FullLogSaves : public RulesTest::RulesFixture {};

TEST_F(FullLogSaves, MessagesAfterAFullLogShowAndTheOldestLinesGo)
{
    // Short lines filling the log's bound exactly: each message scrolls out
    // fewer bytes than it brings.
    std::string shown(Core::MaxTextBytes, 'o');
    for (size_t at = 1; at < shown.size(); at += 2)
        shown[at] = '\n';
    FindScrollTextField("ScrollText")->ChangeText(Core::String(std::string_view(shown)));
    ScrollTextField::messageLineCount = ScrollTextField::MaxMessageLines;
    Game().RequestSave("full log");
    Game().PerformFileOperation();
    Game().RequestLoad("full log");
    Game().PerformFileOperation();
    level_ = &Match();
    ASSERT_EQ(LogText(), shown);

    for (int i = 0; i < 221; ++i) {
        const std::string message = "message " + std::to_string(i);
        shown += "\n\n" + message;
        level_->ShowMessage(Core::String(message.c_str()), 1);
        // The log is the newest part of all it was shown, from a line start.
        const std::string log = LogText();
        ASSERT_LE(log.size(), Core::MaxTextBytes);
        ASSERT_LT(log.size(), shown.size());
        ASSERT_TRUE(shown.ends_with(log)) << "after message " << i << ": ..." << log.substr(log.size() - 20);
        ASSERT_EQ(shown[shown.size() - log.size() - 1], '\n') << "after message " << i;
    }
    Frame();
}

} // namespace
