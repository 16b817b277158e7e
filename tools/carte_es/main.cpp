// Works the simulated I/O card of a running program from outside: closes and opens its inputs, sets
// an input word, shows its inputs and relays once or as they change.
//   zq3_carte_es [--racine DIR | --socket PATH] [--carte N] [--port N] ferme BIT | ouvre BIT | mot WORD |
//                etat | suit
// The socket is the one the site's "CarteES.ini" sets up (its root: --racine, else $VELMORA_ROOT, else
// ~/Quenbrel/Velmora).

#include "platform/dio/driver_registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>

namespace {

QString Racine(const QCommandLineParser& parser) {
    if (parser.isSet(QStringLiteral("racine"))) return parser.value(QStringLiteral("racine"));
    const QString env = qEnvironmentVariable("VELMORA_ROOT");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/Quenbrel/Velmora") : env;
}

// One command, its answer (empty when the program could not be reached).
QString Demande(QLocalSocket& socket, const QString& commande) {
    socket.write((commande + u'\n').toLatin1());
    if (!socket.waitForBytesWritten(2000)) return {};
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(2000)) return {};
    return QString::fromLatin1(socket.readLine()).trimmed();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The simulated I/O card of a running program."));
    parser.addOption({QStringLiteral("racine"), QStringLiteral("The site root."), QStringLiteral("dir")});
    parser.addOption(
        {QStringLiteral("socket"), QStringLiteral("The card's socket."), QStringLiteral("path")});
    parser.addOption(
        {QStringLiteral("carte"), QStringLiteral("Card number."), QStringLiteral("n"), QStringLiteral("0")});
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("Input port."), QStringLiteral("n"), QStringLiteral("0")});
    parser.addPositionalArgument(QStringLiteral("commande"),
                                 QStringLiteral("ferme BIT, ouvre BIT, mot WORD, etat, suit"));
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) parser.showHelp(2);

    const QString chemin = parser.isSet(QStringLiteral("socket"))
                               ? parser.value(QStringLiteral("socket"))
                               : dio::SimulationSocket(Racine(parser) + QStringLiteral("/CarteES.ini"));
    QLocalSocket socket;
    socket.connectToServer(chemin);
    if (!socket.waitForConnected(3000)) {
        std::fprintf(stderr, "No simulated card at %s: %s\n", qPrintable(chemin),
                     qPrintable(socket.errorString()));
        return 1;
    }
    const QString carte = parser.value(QStringLiteral("carte"));
    const QString port = parser.value(QStringLiteral("port"));
    const QString verbe = args[0].toLower();
    QString commande;
    if ((verbe == u"ferme" || verbe == u"ouvre" || verbe == u"mot") && args.size() == 2) {
        const char* mot = verbe == u"ferme" ? "CLOSE" : verbe == u"ouvre" ? "OPEN" : "WORD";
        commande = QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(mot), args[1], carte, port);
    } else if (verbe == u"etat" || verbe == u"suit") {
        commande = QStringLiteral("STATE ") + carte;
    } else {
        parser.showHelp(2);
    }
    QString precedent;
    do {
        const QString reponse = Demande(socket, commande);
        if (reponse.isEmpty()) {
            std::fprintf(stderr, "The program does not answer\n");
            return 1;
        }
        if (reponse != precedent) {
            std::printf("%s\n", qPrintable(reponse));
            std::fflush(stdout);
            precedent = reponse;
        }
        if (reponse.startsWith(u"ERR")) return 1;
        if (verbe == u"suit") QThread::msleep(200);
    } while (verbe == u"suit");
    return 0;
}
