// The tagged messages: the tag reader's cases, every message this station sends as its exact text,
// and the reading of a port text.

#include "network/liens_udp.h"
#include "network/messages_udp.h"
#include "support/doublures.h"
#include "support/impression_qt.h"

#include <gtest/gtest.h>

namespace {

// Checks the text side of the network messages without opening a socket: picking an item out of a
// tagged message, building the outgoing messages and turning a port text into a number. The larger
// tests walk a table of input and expected text in one loop, so a new case is a new row.
// Comparisons are exact, down to the letter case that separates "Unload" from "UnLoad", and a
// failing row does not stop the rows after it.
struct CasBalise {
    const char* message;
    const char* ouverture;
    const char* attendu;
};

// The loop passes no default, so a missing item and an item with nothing in it both read as ""
// here. The opening is matched whatever its case, but the value comes back with its own case and
// blanks.
const CasBalise CasBalises[] = {
    {"<do:load><CART:A1><Song:ab>", "<Do:", "load"},
    {"<do:load><CART:A1><Song:ab>", "<Cart:", "A1"},
    {"<do:load><CART:A1><Song:ab>", "<Song:", "ab"},
    {"<Cart:A1><Cart:B2>", "<Cart:", "A1"}, // the first occurrence wins
    {"<Cart: A1>", "<Cart:", " A1"},        // never trimmed
    {"<Do:Play><Cart:A1", "<Cart:", ""},    // no closing ">": the default
    {"<Cart:>", "<Cart:", ""},              // an empty item
    {"<Do:Play>", "<Cart:", ""},            // no such item
    {"     ", "<Cart:", ""},                // blanks only
    {"", "<Cart:", ""},
    {"<Cfg:Cart:Start>", "<Cfg:", "Cart:Start"}, // a value may hold ":"
    {"xx<info:TEST>yy", "<Info:", "TEST"},
    {"<Do:Play> <Cart:A1>trailing", "<Cart:", "A1"},
};

TEST(ExtraireBalise, ReadsTheFirstItemOfTheOpeningWhateverItsCase) {
    for (const CasBalise& c : CasBalises)
        EXPECT_EQ(ExtraireBalise(QString::fromLatin1(c.message), QString::fromLatin1(c.ouverture)),
                  QString::fromLatin1(c.attendu))
            << c.message << " " << c.ouverture;
}

// A default other than "" separates the two: "<Do:Play>" has no cart item and gives "none", while
// "<Cart:>" has an empty one and gives "".
TEST(ExtraireBalise, GivesTheDefaultWhenTheItemIsMissing) {
    EXPECT_EQ(ExtraireBalise("<Do:Play>", "<Cart:", "none"), "none");
    EXPECT_EQ(ExtraireBalise("  ", "<Cart:", "none"), "none");
    EXPECT_EQ(ExtraireBalise("<Cart:>", "<Cart:", "none"), "");
}

TEST(ExtraireBalise, PositionsBeyondTheSixteenBitCountAreNotFound) {
    // Positions count from 1 and stop at 32767. After 32760 characters the opening is at 32761,
    // still in range, but the ninth character of "<Cart:A1>" falls at 32769, so the item counts as
    // unclosed.
    const QString avant(32760, u'x');
    EXPECT_EQ(ExtraireBalise(avant + "<Cart:A1>", "<Cart:"), "") << "opening at 32761, '>' at 32769";
    EXPECT_EQ(ExtraireBalise(QString(32700, u'x') + "<Cart:A1>", "<Cart:"), "A1");
    EXPECT_EQ(ExtraireBalise(QString(32770, u'x') + "<Cart:A1>", "<Cart:"), "") << "opening beyond 32767";
}

struct CasMessage {
    QString obtenu;
    const char* attendu;
};

TEST(MessagesUDP, EverySentMessageHasItsExactLayout) {
    // A fixed clock makes the on-air time predictable: 5 March 2026 reads "05/03/2026", day first,
    // and the 420 milliseconds do not appear.
    HorlogeFactice horloge;
    horloge.maintenant = QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7, 420));
    const CasMessage cas[] = {
        {MessageStatut("A1", 0), "<Cart:A1><Status:Empty>"},
        {MessageStatut("A1", 1), "<Cart:A1><Status:Loaded>"},
        {MessageStatut("B3", 2), "<Cart:B3><Status:Locked>"},
        {MessageStatut("C8", 3), "<Cart:C8><Status:Playing>"},
        {MessageStatut("D1", 4), "<Cart:D1><Status:Loaded>"},
        {MessageStatut("D1", 99), "<Cart:D1><Status:99>"},
        {MessageStatut("D1", -1), "<Cart:D1><Status:-1>"},
        {MessageClavier("100065"), "<Info:Keyboard><Keys:100065>"},
        {TexteStation(0), "00"},
        {TexteStation(9), "09"},
        {TexteHeureOnAir(horloge.Maintenant()), "05/03/2026 09:05:07"},
        {MessageInfosOnAir("A1", TexteStation(0), "XXXXXXXX", TexteHeureOnAir(horloge.Maintenant()), false),
         "<Info:OnAirStart><Cart:A1><Station:00><Song:XXXXXXXX><TimingOnAir:05/03/2026 09:05:07>"},
        {MessageInfosOnAir("B2", "03", "0000123 ", "15/12/2026 21:00:59", true),
         "<Info:OnAirStart><Cart:B2><Station:03><Song:0000123 ><TimingOnAir:15/12/2026 "
         "21:00:59><Archiver:1>"},
        {MessageOnAir(true, "<Studio:2>"), "<ON_AIR:ON><Studio:2>"},
        {MessageOnAir(false, " texte "), "<ON_AIR:OFF> texte "},
        {MessageLoad("A1", "00001234"), "<Do:Load><Cart:A1><Song:00001234>"},
        {MessageUnload("A1"), "<Do:Unload><Cart:A1>"},
        {MessageEject("A1"), "<Do:UnLoad><Cart:A1>"},
        {MessagePlay("C4"), "<Do:Play><Cart:C4>"},
        {MessageStop("C4"), "<Do:Stop><Cart:C4>"},
        {MessageChange(12), "<Do:Change><Bank:12>"},
        {MessagesConfiguration("4", "8").join(u'|'), "<Cfg:Cart:Start>|<NbCol:4><NbLig:8>|<Cfg:Cart:End>"},
        {MessageTest("192.168.1.20"), "<Info:Test><From:192.168.1.20>"},
        {MessageOk(), "<Info:Ok>"},
    };
    for (const CasMessage& c : cas)
        EXPECT_EQ(c.obtenu, QString::fromLatin1(c.attendu));
}

TEST(LecturePort, ReadsTheLeadingNumberRoundedHalfToEven) {
    // Halves go to the even neighbour: 97.5 and 98.5 both give 98, 98.51 gives 99. "&H62" is
    // hexadecimal, 6 * 16 + 2 = 98. Nothing limits the result to valid ports: -5 and 70000 come
    // back unchanged, so a caller needs its own range check.
    const std::pair<const char*, int32_t> cas[] = {
        {"98", 98},   {" 98 ", 98}, {"98abc", 98}, {"abc", 0}, {"", 0},          {"  ", 0},
        {"97.5", 98}, {"98.5", 98}, {"98.51", 99}, {"-5", -5}, {"70000", 70000}, {"&H62", 98},
    };
    for (const auto& [texte, port] : cas)
        EXPECT_EQ(LecturePort(texte), port) << texte;
}

TEST(LecturePort, ANumberBeyondThirtyTwoBitsIsAnOverflow) {
    try {
        LecturePort("99999999999");
        // Reached only if the call returned a number.
        FAIL() << "no overflow";
    } catch (const ErreurVB& e) {
        EXPECT_EQ(e.Numero(), NumErreur::Debordement);
    }
}

} // namespace
