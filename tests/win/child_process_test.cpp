// The helper programs' locale: every text the game hands a helper (the dialog's title, a
// box's German line, a path) is UTF-8, so a helper must read its arguments as UTF-8
// whatever locale the game was started in, and keep every other category the player set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/internal/child_process.h"

namespace {

const char* const kLocaleVariables[] = {"LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"};

class ChildLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kLocaleVariables) {
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        locale = FindProgramOnPath("locale");
        if (locale.empty()) GTEST_SKIP() << "no locale program on PATH";
    }
    void TearDown() override
    {
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                setenv(kLocaleVariables[i], saved[i]->c_str(), 1);
            else
                unsetenv(kLocaleVariables[i]);
        }
    }
    std::vector<std::optional<std::string>> saved;
    std::string locale;
};

struct LocaleCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* shows;  // a line the child's `locale` prints: the player's setting kept
};

// A bare session (nothing set), LANG=C as some launchers start programs, LC_ALL=POSIX
// over the player's other settings, and a UTF-8 locale that must reach the child as it is.
TEST_F(ChildLocaleTest, HelpersReadUtf8AndKeepThePlayersOtherSettings)
{
    const LocaleCase cases[] = {
        {"nothing set", {}, "LC_MESSAGES=\"POSIX\""},
        {"LANG=C", {{"LANG", "C"}}, "LC_MESSAGES=\"C\""},
        {"LC_ALL=POSIX",
         {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}, {"LC_ALL", "POSIX"}},
         "LC_MESSAGES=\"POSIX\""},
        {"LC_ALL=C.UTF-8", {{"LC_ALL", "C.UTF-8"}}, "LC_ALL=C.UTF-8"},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : kLocaleVariables) unsetenv(name);
        for (const auto& [name, value] : c.environment) setenv(name, value, 1);

        const ChildResult charmap = RunChildProcess({locale, "charmap"}, nullptr);
        EXPECT_EQ(charmap.exitStatus, 0);
        EXPECT_EQ(charmap.output, "UTF-8\n");
        const ChildResult all = RunChildProcess({locale}, nullptr);
        EXPECT_NE(all.output.find(std::string(c.shows) + "\n"), std::string::npos) << all.output;
    }
}

}  // namespace
