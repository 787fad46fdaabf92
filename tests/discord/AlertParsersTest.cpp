/*
 * Checks how chat messages are read as option trades: one parser finds entries, another finds
 * exits, and a third step checks the answer of a language model against the message. Results are
 * flattened to short strings so that long tables of messages can be compared. Messages in the
 * entry and exit tables go through both parsers, because one read as a buy and a sale at once
 * would act twice. The table of plain talk expects neither parser to find a trade.
 */
#include "core/Dates.h"
#include "core/Text.h"
#include "discord/DiscordExitSignalParser.h"
#include "discord/DiscordSignalParser.h"
#include "discord/LlmAlertParser.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace corvantine {
namespace {

// MMM is left out on purpose: it is accepted as $MMM but not as a bare word. COST and V are listed
// because they are also a common word and a single letter, so "the cost puts me off" must not
// become a trade.
const TickerSet listedTickers{u"AAPL"_s, u"NVDA"_s, u"TSLA"_s, u"SPY"_s, u"COST"_s, u"V"_s};
// A Monday. Dates without a year, "0dte" and weekday names are resolved from this day.
const QDate alertDay(2025, 11, 17);

// Parts that were not found print as 0 or "-", so a missing strike or date is visible in the
// comparison. The last number is the confidence.
std::string summary(const std::optional<ParsedEntry>& entry)
{
    if (!entry)
        return "none";
    return fmt::format("{} {} {} {} @{} x{} {}", entry->ticker, toText(entry->direction), entry->strike.value_or(0),
                       entry->expiration ? Dates::dayText(*entry->expiration) : u"-"_s, entry->premium.value_or(0),
                       entry->quantity.value_or(0), entry->confidence());
}

std::string entryOf(const char* message, QDate today = alertDay)
{
    return summary(DiscordSignalParser::parse(QString::fromUtf8(message), listedTickers, today));
}

// A direction that the message does not name prints as NONE, which is different from finding no
// exit at all.
std::string exitOf(const char* message)
{
    const auto exit = DiscordExitSignalParser::parse(QString::fromUtf8(message), listedTickers);
    if (!exit)
        return "none";
    return fmt::format("{} {} {}", toText(exit->action), exit->ticker,
                       toText(exit->direction.value_or(SignalDirection::none)));
}

// The confidence grows with what was found: "SPY 600c @ 1.20" without a date gets 75, while "TSLA
// 400C 11/21 at 3.40" gets 90. Numbers with another meaning must not leak in: "1/2 size" is
// neither a date nor a quantity, and "stop @0.20" does not replace the premium of 0.45. Phrases
// such as "don’t chase" and "Not financial advice" do not cancel the entry.
TEST(AlertParsersTest, ReadsTheDocumentedEntries)
{
    for (const auto& [message, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {"11/06 $MMM 190c @0.14", "MMM CALL 190 2025-11-06 @0.14 x0 100"},
             {"$AAPL calls", "AAPL CALL 0 - @0 x0 60"},
             {"NVDA 500c 12/19", "NVDA CALL 500 2025-12-19 @0 x0 80"},
             {"<@&123> **BTO** 5 SPY 580.5P 12/19/25 @ $1.25 🚀 https://x.example/a?b",
              "SPY PUT 580.5 2025-12-19 @1.25 x5 90"},
             {"bought tsla $1,200 calls Jan 16th @.45 x3, stop @0.20", "TSLA CALL 1200 2026-01-16 @0.45 x3 90"},
             {"in SPY 600c 0dte, lotto, 1/2 size", "SPY CALL 600 2025-11-17 @0 x0 80"},
             {"Buying AAPL 190 puts May 15 because it is stretched. Not financial advice",
              "AAPL PUT 190 2026-05-15 @0 x0 80"},
             {"V 300c 2025-12-19 10 contracts @ 2", "V CALL 300 2025-12-19 @2 x10 90"},
             {"$SPY @ 1.20 calls", "SPY CALL 0 - @1.2 x0 70"},
             {"BTO AAPL 190c 11/21 @1.20, stop below 185, take profit at 2.00", "AAPL CALL 190 2025-11-21 @1.2 x0 90"},
             {"BTO SPY 600c @ 1.20 1/4 sized, 30% stop", "SPY CALL 600 - @1.2 x0 75"},
             {"BTO TSLA 400C 11/21 at 3.40 holding overnight", "TSLA CALL 400 2025-11-21 @3.4 x0 90"},
             {"BTO AAPL Jan 15, 2027 280c", "AAPL CALL 280 2027-01-15 @0 x0 80"},
             {"Picked up NVDA 190c 11/21 avg 2.05", "NVDA CALL 190 2025-11-21 @2.05 x0 90"},
             {"Day trade: SPY 610p 11/17 @ 1.10 high risk", "SPY PUT 610 2025-11-17 @1.1 x0 90"},
             {"11/21 $MMM 190c @0.14 small size, don’t chase", "MMM CALL 190 2025-11-21 @0.14 x0 100"},
             {"**ENTRY**\n$NVDA 190C 11/21\nEntry: 2.05\nStop: 1.50\nTargets: 2.5, 3, 4",
              "NVDA CALL 190 2025-11-21 @2.05 x0 100"},
         }) {
        EXPECT_EQ(entryOf(message), expected) << message;
        // An entry that mentions a stop or a target must not also be taken for an exit.
        EXPECT_EQ(exitOf(message), "none") << message;
    }
    // A date without a year may lie slightly in the past: on January 2, 12/31 means two days ago
    // and not the end of the new year. In the table above, 11/06 likewise stays in 2025, while
    // "Jan 16th" moves on to 2026.
    EXPECT_EQ(entryOf("SPY 600c 12/31", {2026, 1, 2}), "SPY CALL 600 2025-12-31 @0 x0 80");
}

// The stated amount decides the action. "STC 2 NVDA 500c" is a trim and "STC NVDA 500c" a close,
// "all 5" closes, and "all but one" or "most of" leaves runners. A stop on the remainder wins over
// an earlier trim in the same message. In "trimmed SPY, all out at 3.00" the trim stands, whereas
// "took profits on SPY, all out" is a close.
TEST(AlertParsersTest, ReadsTheDocumentedExits)
{
    for (const auto& [message, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {"trimming $MMM here", "TRIM MMM NONE"},
             {"Sold half of my AAPL calls @2.40 +80%", "TRIM AAPL CALL"},
             {"sold 1/2 SPY puts", "TRIM SPY PUT"},
             {"STC 2 NVDA 500c", "TRIM NVDA CALL"},
             {"sold AAPL calls, holding the rest", "TRIM AAPL CALL"},
             {"$AAPL 190c - taking profits", "TRIM AAPL CALL"},
             {"Trimmed NVDA into strength, leaving runners", "LEAVE_RUNNERS NVDA NONE"},
             {"sold most of TSLA", "LEAVE_RUNNERS TSLA NONE"},
             {"STC NVDA 500c 12/19 @ 3.10", "CLOSE NVDA CALL"},
             {"sold nvda for a nice win, bought at 1.20", "CLOSE NVDA NONE"},
             {"closed the other half of SPY", "CLOSE SPY NONE"},
             {"AAPL all out", "CLOSE AAPL NONE"},
             {"took profits on SPY, all out", "CLOSE SPY NONE"},
             {"out of TSLA puts", "CLOSE TSLA PUT"},
             {"close $SPY", "CLOSE SPY NONE"},
             {"SPY 580c closed", "CLOSE SPY CALL"},
             {"stopped out of SPY puts", "STOP SPY PUT"},
             {"TSLA stop hit", "STOP TSLA NONE"},
             {"SPY hit my stop", "STOP SPY NONE"},
             {"SELL SPY 600c @ 2.10", "CLOSE SPY CALL"},
             {"$MMM sold @0.30", "CLOSE MMM NONE"},
             {"cut NVDA calls for -20%", "CLOSE NVDA CALL"},
             {"Taking some profits on AAPL", "TRIM AAPL NONE"},
             {"Took half off TSLA", "TRIM TSLA NONE"},
             {"$MMM up 100% trimming here", "TRIM MMM NONE"},
             // The amount
             {"sold all 5 NVDA calls", "CLOSE NVDA CALL"},
             {"sold all but one NVDA", "LEAVE_RUNNERS NVDA NONE"},
             {"sold 3/5 NVDA", "TRIM NVDA NONE"},
             {"sold half of the remaining SPY", "TRIM SPY NONE"},
             {"sold half my SPY calls, rest at 3.00", "TRIM SPY CALL"},
             {"sold NVDA, 2 runners left", "LEAVE_RUNNERS NVDA NONE"},
             {"trimmed SPY, all out at 3.00", "TRIM SPY NONE"},
             {"Trimmed SPY at 2, stopped out of the rest", "STOP SPY NONE"},
             // Remarks that change nothing
             {"sold SPY calls, most of you made some money", "CLOSE SPY CALL"},
             {"sold NVDA, done for the rest of the day", "CLOSE NVDA NONE"},
             {"Closed NVDA for a loss, didn't work", "CLOSE NVDA NONE"},
             {"Stopped out of SPY -30%, will look for re-entry", "STOP SPY NONE"},
             {"sold SPY. Who else banked?", "CLOSE SPY NONE"},
         }) {
        EXPECT_EQ(exitOf(message), expected) << message;
        // "SELL SPY 600c @ 2.10" has a ticker, strike and price just like an entry, so the entry
        // parser has to notice the selling word.
        EXPECT_EQ(entryOf(message), "none") << message;
    }
}

// When in doubt, no trade is the right result. A message that names a contract clearly is still
// refused if it is a question, a condition, a plan or a report of the past. So is one whose strike
// or expiration would be lost: "BTO SPY 600c 11-28 @ 1.2" gives nothing, since dropping the unread
// date would copy a different trade.
TEST(AlertParsersTest, TalkAndWhatCannotBeCopiedExactlyIsNoTrade)
{
    // Several lines differ from accepted ones by very little. "$AAPL 190c 11/21?" is refused for
    // its question mark, and "MMM 190c 11/21" because the unlisted ticker has no dollar sign. The
    // program's own notices are in the list as well, since reading them back would answer one
    // trade with another.
    for (const char* message :
         {"good morning all", "", "MMM 190c 11/21", "the cost puts me off",
          // Questions, negations, conditions
          "anyone in NVDA 500c 12/19", "$AAPL 190c 11/21?", "not selling AAPL", "don’t buy $AAPL calls",
          "will trim SPY if it hits 600", "I'll sell TSLA calls", "watching SPY 600c 12/19", "SPY 600c 12/19 above 598",
          "trim AAPL calls at 2.00", "BTO AAPL 190c 11/21, sell at 2", "Buy $NVDA 190c 11/21 on a dip to 185",
          "BTO $SPY 600c 11/21 @1.2, if it holds 598", "all out SPY, if we lose 598", "if it loses 598, all out SPY",
          "selling SPY calls, maybe", "sold SPY... not", "sold NVDA, right?", "trim SPY on the next push",
          "trim SPY @ 605", "Exit TSLA before earnings",
          // Results and updates
          "$SPY 600c 11/21 1.20 -> 3.40", "$SPY 600c 11/21 now @ 2.40", "$SPY 600c 11/21 at 3.40",
          "$SPY 600c 11/21 3x 🔥", "$SPY 600c 11/21. Thanks everyone", "Open positions:\n$NVDA 190c 11/21 @2",
          "$SPY 600c 11/21 SL 0.80", "$SPY 600c 11/21 target 1 @ 2.00 ✅", "$SPY 600c 11/21 holding overnight",
          "bought $SPY 600c 11/21 on Friday", "sold NVDA last week", "Today's recap:\nSTC SPY 600c +80%",
          // Commentary
          "buying $TSLA calls here is suicide", "selling NVDA here is a mistake", "sell the SPY rip",
          "SPY calls cut in half", "TSLA calls sold off", "SPY took off", "took out SPY 600 resistance",
          "2 out of 3 on NVDA", "Close one on NVDA", "AAPL calls are expensive", "NVDA 500c 12/19 went crazy",
          "NVDA 500c 12/19 +80%", "still holding $TSLA 400c 12/19", "my buddy bought $AAPL 190c 11/21",
          "SPY closed at 600", "TSLA sold off hard", "SPY selling off", "insiders sold NVDA",
          "NVDA looks strong. sold my car", "close call on SPY", "AAPL calls out of the money",
          "AAPL earnings call 11/20", "check out AAPL", "Tim calls AAPL cheap", "take profits people, SPY is toppy",
          "AAPL call at 5",
          // Quoted, struck out, or our own message
          "> BTO AAPL 190c 11/21\nnice one", "~~$AAPL 190c 11/21~~",
          "🤖 AUTO BUY · SPY\n12/19/2025 $580.00 CALL ×2 @ $1.25 mid\nPaper cost: $250.00",
          "🔴 MANUAL SELL · SPY · +3.0%\n2025-12-19 $580.00 CALL ×2",
          "✂️ DISCORD TRIM · SPY\nActed on 1 open position · trim ½\nSource: trimming SPY",
          // Not one long option
          "-5 $AAPL 300c 12/19 @ 2", "sold AAPL 250p 12/19 for 2.00 credit", "sold my AAPL shares",
          "STO AAPL 180p 11/21", "sold to open AAPL 180p", "AAPL 190c 195c 11/21", "AAPL 190/195c 11/21",
          "SPY calls and puts", "$AAPL $TSLA calls", "sold AAPL, buying TSLA calls",
          // A strike or an expiration that would be lost
          "BTO SPY 600c 11-28 @ 1.2", "BTO SPY 600c @ 1.2 EOW", "BTO AAPL calls @ 45c", "$AAPL calls 190",
          "$AAPL 190c next week @1.20", "$AAPL 190c 3dte", "$AAPL Jan 190c", "$AAPL 190c 13/45",
          "$AAPL 190c 11/21 11/28"}) {
        EXPECT_EQ(entryOf(message), "none") << message;
        // Both parsers are asked, because a sentence refused as an entry can still contain a word
        // such as "sold" or "closed".
        EXPECT_EQ(exitOf(message), "none") << message;
    }
}

// The model's answer is a proposal that the message has to confirm. A trade results only if
// ticker, side, strike and expiration agree with the text.
TEST(AlertParsersTest, AToolsAnswerCountsOnlyAsFarAsTheMessageBearsItOut)
{
    const auto checked = [](const char* message, const char* answer) {
        return summary(LlmAlertParser::checkedAnswer(QString::fromUtf8(answer),
                                                     AlertText(QString::fromUtf8(message), listedTickers), alertDay));
    };
    // The wording is unusual, but it holds what the answer has to match: the ticker, 190, "upside"
    // for a call, Friday for November 21, and 1.20.
    const char* const odd = "scooping the AAPL 190 strike upside for friday, 1.20 fill";
    // Words and a code fence around the JSON are tolerated, and so is a ticker in lower case. The
    // claimed confidence of 100 is not taken over; the result is 90.
    EXPECT_EQ(checked(odd, "Sure:\n```json\n"
                           R"({"entry":true,"ticker":"aapl","side":"CALL","strike":190,"expiration":"2025-11-21",)"
                           R"("premium":1.2,"confidence":100})"
                           "\n```"),
              "AAPL CALL 190 2025-11-21 @1.2 x0 90");

    // Each answer fails for its own reason. Some are no usable entry, others contradict the
    // message, such as strike 195 or a call for "190p". Leaving out the strike or the Friday fails
    // as well, and so does adding an expiration that the message never gave. The last answer
    // matches its text, but the message says "not buying".
    for (const auto& [message, answer] : std::initializer_list<std::pair<const char*, const char*>>{
             {odd, "junk"},
             {odd, R"({"entry":false})"},
             {odd, R"({"entry":true,"ticker":"TSLA","side":"CALL","strike":190,"expiration":"2025-11-21"})"},
             {odd, R"({"entry":true,"ticker":"AAPL","side":"NONE","strike":190,"expiration":"2025-11-21"})"},
             {odd, R"({"entry":true,"ticker":"AAPL","side":"CALL","strike":195,"expiration":"2025-11-21"})"},
             {odd, R"({"entry":true,"ticker":"AAPL","side":"CALL","strike":190,"expiration":"soon"})"},
             {odd, R"({"entry":true,"ticker":"AAPL","side":"CALL","strike":190})"},
             {odd, R"({"entry":true,"ticker":"AAPL","side":"CALL","expiration":"2025-11-21"})"},
             {"yolo AAPL 190p", R"({"entry":true,"ticker":"AAPL","side":"CALL","strike":190})"},
             {"yolo AAPL 190p",
              R"({"entry":true,"ticker":"AAPL","side":"PUT","strike":190,"expiration":"2025-11-21"})"},
             {"not buying AAPL 190p", R"({"entry":true,"ticker":"AAPL","side":"PUT","strike":190})"},
         })
        EXPECT_EQ(checked(message, answer), "none") << message << answer;
}

} // namespace
} // namespace corvantine
