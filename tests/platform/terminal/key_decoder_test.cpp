// SPDX-License-Identifier: MIT
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_names.h"

namespace {

using Keys = std::vector<std::string>;

// The form an extended key takes in these tests: a NUL byte, then the scan code, so F1 is NUL
// followed by 59. The NUL needs the count constructor, because a string built from the literal
// "\0" ends at its first character and comes out empty.
std::string ext(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// Drops each key's paste number, so a test that compares through this helper can't tell a typed
// key from a pasted one.
Keys texts(const std::vector<BufferedKey>& keys) {
    Keys result;
    for (const BufferedKey& key : keys) result.push_back(key.key);
    return result;
}

// Runs one read through a fresh decoder, so no state passes from case to case. The jump from 1000
// to 2000 is far beyond the 40 ms wait: an Esc or a half-finished sequence still pending is
// settled before the keys are taken.
Keys decode(const std::string& bytes) {
    KeyDecoder decoder(40);
    decoder.feed(bytes, 1000);
    decoder.expire(2000);
    return texts(decoder.takeKeys());
}

// The first two fields only label a case; the decoder sees the bytes alone.
struct SequenceCase {
    const char* terminal;
    const char* key;
    std::string bytes;
    int scanCode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SequenceCase. Without it a case would be printed as a dump of its raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.terminal << " " << c.key; }

class TerminalSequences : public ::testing::TestWithParam<SequenceCase> {};

// The comparison is with a list of exactly one key, so bytes of a sequence that leak out as keys
// of their own fail the case too.
TEST_P(TerminalSequences, BecomeTheExtendedKey) {
    const SequenceCase& c = GetParam();
    EXPECT_EQ(decode(c.bytes), Keys{ext(c.scanCode)}) << c.terminal << " " << c.key;
}

// In xterm's form the modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4. So 5 is Ctrl and 6
// is Ctrl+Shift, both giving 97 with F4, while 3 is Alt and leaves F4 at 62. rxvt puts the
// modifier in the last byte instead: $ for Shift, ^ for Ctrl, @ for both. The second bracket
// matters on the Linux console: ESC [ [ A is F1, ESC [ A is Up.
INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, TerminalSequences,
    ::testing::Values(
        // xterm, VTE (GNOME Terminal), tmux: SS3 for F1-F4, CSI n ~ above.
        SequenceCase{"xterm", "F1", "\x1bOP", 59}, SequenceCase{"xterm", "F2", "\x1bOQ", 60},
        SequenceCase{"xterm", "F3", "\x1bOR", 61}, SequenceCase{"xterm", "F4", "\x1bOS", 62},
        SequenceCase{"xterm", "F5", "\x1b[15~", 63}, SequenceCase{"xterm", "F6", "\x1b[17~", 64},
        SequenceCase{"xterm", "F7", "\x1b[18~", 65}, SequenceCase{"xterm", "F8", "\x1b[19~", 66},
        SequenceCase{"xterm", "F9", "\x1b[20~", 67}, SequenceCase{"xterm", "F10", "\x1b[21~", 68},
        SequenceCase{"xterm", "F11", "\x1b[23~", 133}, SequenceCase{"xterm", "F12", "\x1b[24~", 134},
        SequenceCase{"xterm", "Up", "\x1b[A", 72}, SequenceCase{"xterm", "Down", "\x1b[B", 80},
        SequenceCase{"xterm", "Right", "\x1b[C", 77}, SequenceCase{"xterm", "Left", "\x1b[D", 75},
        SequenceCase{"xterm", "Home", "\x1b[H", 71}, SequenceCase{"xterm", "End", "\x1b[F", 79},
        SequenceCase{"xterm", "Ins", "\x1b[2~", 82}, SequenceCase{"xterm", "Del", "\x1b[3~", 83},
        SequenceCase{"xterm", "PgUp", "\x1b[5~", 73}, SequenceCase{"xterm", "PgDn", "\x1b[6~", 81},
        SequenceCase{"xterm application cursor", "Up", "\x1bOA", 72},
        SequenceCase{"xterm application cursor", "Home", "\x1bOH", 71},
        SequenceCase{"xterm application cursor", "End", "\x1bOF", 79},
        // Modifiers are ignored: the key stays the key.
        SequenceCase{"xterm", "Ctrl+Up", "\x1b[1;5A", 72}, SequenceCase{"xterm", "Shift+F1", "\x1b[1;2P", 59},
        SequenceCase{"xterm", "Ctrl+F5", "\x1b[15;5~", 63}, SequenceCase{"xterm", "Alt+Del", "\x1b[3;3~", 83},
        SequenceCase{"VTE", "Shift+F3", "\x1bO2R", 61},
        // The Linux console.
        SequenceCase{"linux", "F1", "\x1b[[A", 59}, SequenceCase{"linux", "F5", "\x1b[[E", 63},
        SequenceCase{"linux", "Home", "\x1b[1~", 71}, SequenceCase{"linux", "End", "\x1b[4~", 79},
        // rxvt.
        SequenceCase{"rxvt", "F1", "\x1b[11~", 59}, SequenceCase{"rxvt", "F4", "\x1b[14~", 62},
        SequenceCase{"rxvt", "Home", "\x1b[7~", 71}, SequenceCase{"rxvt", "End", "\x1b[8~", 79},
        SequenceCase{"rxvt", "Shift+Ins", "\x1b[2$", 82}, SequenceCase{"rxvt", "Ctrl+Del", "\x1b[3^", 83},
        SequenceCase{"rxvt", "Shift+Up", "\x1b[a", 72}, SequenceCase{"rxvt", "Ctrl+Left", "\x1bOd", 75},
        // screen and tmux with TERM=screen.
        SequenceCase{"screen", "Home", "\x1b[1~", 71}, SequenceCase{"screen", "End", "\x1b[4~", 79},
        SequenceCase{"tmux", "F1", "\x1bOP", 59}, SequenceCase{"tmux", "Shift+Tab", "\x1b[Z", 15},
        // Ctrl-F4 is a key of its own (the disk changer's); Ctrl with another F key is that key.
        SequenceCase{"xterm", "Ctrl+F4", "\x1b[1;5S", 97}, SequenceCase{"xterm", "Ctrl+Shift+F4", "\x1b[1;6S", 97},
        SequenceCase{"xterm", "Ctrl+F3", "\x1b[1;5R", 61}, SequenceCase{"xterm", "Alt+F4", "\x1b[1;3S", 62},
        SequenceCase{"xterm old function keys", "Ctrl+F4", "\x1bO5S", 97},
        SequenceCase{"tmux", "Ctrl+F4", "\x1b[14;5~", 97}, SequenceCase{"rxvt", "Ctrl+F4", "\x1b[14^", 97},
        SequenceCase{"rxvt", "Ctrl+Shift+F4", "\x1b[14@", 97}, SequenceCase{"rxvt", "Shift+F4", "\x1b[14$", 62}),
    CasesNamedAsPrinted());

struct TextCase {
    const char* what;
    std::string bytes;
    Keys keys;
};

// Two spellings of one key fold into one: LF becomes CR, DEL becomes backspace. In the last two
// cases the key comes as a character code: 113 is q, and in 27;5;9 the 5 is the modifier and 9 the
// Tab.
TEST(KeyDecoder, OrdinaryAndControlKeys) {
    const TextCase cases[] = {
        {"letters and digits", "aQ7?", {"a", "Q", "7", "?"}},
        {"Enter as CR", "\r", {"\r"}},
        {"Enter as LF", "\n", {"\r"}},
        {"Backspace as DEL", "\x7f", {"\b"}},
        {"Backspace as BS", "\b", {"\b"}},
        {"Tab", "\t", {"\t"}},
        {"Ctrl+A and Ctrl+C are keys", "\x01\x03", {"\x01", "\x03"}},
        {"Ctrl+Space is the PC's Ctrl+@", std::string(1, '\0'), {ext(3)}},
        {"a key after a function key", "\x1bOPq", {ext(59), "q"}},
        {"two sequences in one read", "\x1b[A\x1b[B", {ext(72), ext(80)}},
        {"Alt+letter keeps the letter", "\x1bq", {"q"}},
        {"keypad Enter in application mode", "\x1bOM", {"\r"}},
        {"kitty's CSI u form", "\x1b[113u", {"q"}},
        {"xterm modifyOtherKeys", "\x1b[27;5;9~", {"\t"}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

// The q after each sequence shows where the decoder thinks it ended: stop too early and parameter
// bytes turn up as keys, too late and the q is lost. The 200 digits are more than an integer type
// can hold, yet the ~ still has to end them. The CR that breaks off a sequence is itself kept as a
// key.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    const TextCase cases[] = {
        {"an unknown final byte", "\x1b[5zq", {"q"}},
        {"focus in and out", "\x1b[I\x1b[Oq", {"q"}},
        {"a private answer to a query", "\x1b[?1;2cq", {"q"}},
        {"an unused tilde number", "\x1b[99~q", {"q"}},
        {"a very long parameter list", "\x1b[" + std::string(200, '1') + "~q", {"q"}},
        {"an unknown SS3 key", "\x1bO~q", {"q"}},
        {"a control byte cuts a sequence short", "\x1b[1\rq", {"\r", "q"}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

// The literals are split before the "a" because a hex escape would take it as another digit. The
// overlong E0 81 81 would come out as 0x41, an "A", if its length went unchecked. After a lead
// byte with no continuation only the lead byte is lost, not the letter behind it.
TEST(KeyDecoder, Utf8TextBecomesCodePage437) {
    const TextCase cases[] = {
        {"accented letters", "\xc3\xa9\xc3\xbc", {"\x82", "\x81"}},
        {"one quarter and one half", "\xc2\xbc\xc2\xbd", {"\xac", "\xab"}},
        {"box drawing", "\xe2\x94\x8c", {"\xda"}},
        {"Greek beta as sharp s", "\xce\xb2", {"\xe1"}},
        {"no such character: dropped",
         "\xe2\x82\xac"
         "a",
         {"a"}},
        {"a four-byte character: dropped",
         "\xf0\x9f\x98\x80"
         "a",
         {"a"}},
        {"a stray continuation byte",
         "\x80"
         "a",
         {"a"}},
        {"a lead byte without its continuation",
         "\xc3"
         "a",
         {"a"}},
        {"an overlong form",
         "\xe0\x81\x81"
         "a",
         {"a"}},
        {"a surrogate",
         "\xed\xa0\x80"
         "a",
         {"a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

// Counts characters, not bytes: the emoji's four bytes and the euro sign's three make 2. Malformed
// input adds nothing. The count is ready straight after feed, with no expire, and taking it sets
// it back to 0.
TEST(KeyDecoder, OnlyCharactersWithoutACodePage437FormAreRefused) {
    struct RefusalCase {
        const char* what;
        std::string bytes;
        int refused;
    };
    const RefusalCase cases[] = {
        {"plain and accented letters", "a\xc3\xa9", 0},
        {"the euro sign", "\xe2\x82\xac", 1},
        {"an emoji and the euro sign",
         "\xf0\x9f\x98\x80"
         "a"
         "\xe2\x82\xac",
         2},
        {"a stray continuation byte is noise, not a character", "\x80", 0},
        {"an overlong form", "\xe0\x81\x81", 0},
        {"a surrogate", "\xed\xa0\x80", 0},
    };
    for (const auto& c : cases) {
        KeyDecoder decoder(40);
        decoder.feed(c.bytes, 1000);
        EXPECT_EQ(decoder.takeRefusedCharacters(), c.refused) << c.what;
        EXPECT_EQ(decoder.takeRefusedCharacters(), 0) << c.what << ": counted twice";
    }
}

// The limit is inclusive: fed at 1000 with 40 ms to wait, the Esc is still held at 1039 and comes
// out at 1040. An answer of -1 means that nothing is waiting.
TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyWhenItsTimeIsUp) {
    KeyDecoder decoder(40);
    decoder.feed("\x1b", 1000);
    EXPECT_EQ(decoder.msUntilExpiry(1000), 40);
    EXPECT_EQ(decoder.msUntilExpiry(1030), 10);
    decoder.expire(1039);
    EXPECT_TRUE(decoder.takeKeys().empty());
    decoder.expire(1040);
    EXPECT_EQ(texts(decoder.takeKeys()), Keys{"\x1b"});
    EXPECT_EQ(decoder.msUntilExpiry(1041), -1);
}

// The second Esc settles the first at once, before any expire, and then starts a wait of its own.
TEST(KeyDecoder, EscFollowedByEscGivesOneEscAndWaitsForTheSecond) {
    KeyDecoder decoder(40);
    decoder.feed("\x1b\x1b", 1000);
    EXPECT_EQ(texts(decoder.takeKeys()), Keys{"\x1b"});
    decoder.expire(1100);
    EXPECT_EQ(texts(decoder.takeKeys()), Keys{"\x1b"});
}

// The expired bytes don't come out as Esc, "[" and "1", and the decoder is back at its start:
// otherwise the q would be read as the final byte of the old sequence.
TEST(KeyDecoder, ASequenceCutShortByTheTimeoutIsDropped) {
    KeyDecoder decoder(40);
    decoder.feed("\x1b[1", 1000);
    decoder.expire(1100);
    decoder.feed("q", 1200);
    EXPECT_EQ(texts(decoder.takeKeys()), Keys{"q"});
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreJoined) {
    const std::vector<std::string> sequences = {"\x1b[15~",  "\x1bOP",       "\x1b[[A",
                                                "\x1b[1;5A", "\xe2\x94\x8c", "\x1b[200~x\x1b[201~"};
    for (const auto& sequence : sequences) {
        // Cuts at each place that leaves both parts non-empty, so inside the paste markers and
        // between the bytes of a UTF-8 character too.
        for (size_t cut = 1; cut < sequence.size(); ++cut) {
            KeyDecoder whole(40), split(40);
            whole.feed(sequence, 0);
            // Reads come late, but no wait without input lay between them.
            split.feed(sequence.substr(0, cut), 0);
            // 500 ms is well past the limit of 40, but feed must join the parts all the same: a
            // wait is given up in expire, which isn't called here.
            split.feed(sequence.substr(cut), 500);
            EXPECT_EQ(split.takeKeys(), whole.takeKeys()) << "cut at " << cut;
        }
    }
}

// An ESC needs a limit because it may be a key by itself. A UTF-8 lead byte can't be one, so time
// settles nothing about it.
TEST(KeyDecoder, NoTimeoutWhileNothingWaits) {
    KeyDecoder decoder(40);
    EXPECT_EQ(decoder.msUntilExpiry(0), -1);
    decoder.feed("\xc3", 0);  // half a UTF-8 character has no time limit
    EXPECT_EQ(decoder.msUntilExpiry(0), -1);
}

// Bracketed paste: what lies between the markers carries its paste's number, typing 0.
TEST(KeyDecoder, PastedKeysCarryTheirPaste) {
    KeyDecoder decoder(40);
    // Both pastes arrive in one read and still get numbers of their own, 1 and 2. The markers give
    // no keys, and the Up sequence inside the first paste is decoded as usual.
    decoder.feed("a\x1b[200~q\r\n\x1b[Ab\x1b[201~c\r\n\x1b[200~d\x1b[201~", 0);
    const std::vector<BufferedKey> expected = {
        {"a", 0},     {"q", 1}, {"\r", 1},             // a pasted CR LF is one line end
        {ext(72), 1}, {"b", 1}, {"c", 0},  {"\r", 0},  // typed, CR and LF stay two keys
        {"\r", 0},    {"d", 2},
    };
    EXPECT_EQ(decoder.takeKeys(), expected);
    EXPECT_EQ(decoder.msUntilExpiry(0), -1) << "a finished paste leaves nothing waiting";
}

}  // namespace
