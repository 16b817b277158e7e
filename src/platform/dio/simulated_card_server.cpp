/*
 * Turns text lines from a local socket into calls on the simulated cards and writes one reply line
 * back for each. A new connection goes through accept, which ties its signals to readFrom;
 * readFrom takes complete lines from the socket's buffer and hands each to answer, where the cards
 * are read or changed. An unfinished line simply stays in the socket until its newline comes. The
 * cards are held by reference and must outlive the server.
 */
#include "platform/dio/simulated_card_server.h"

#include "platform/dio/simulated_cards.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>

namespace dio {

namespace {

// A line longer than this is no command: the client is dropped.
constexpr qint64 kMaxLine = 256;

// A missing word gives the fallback and counts as success, so false means that a word was there
// but did not parse. Base 0 accepts C notation: "0x10" gives 16, "010" gives 8.
bool Integer(const QStringList& words, int index, int fallback, int& value) {
    if (index >= words.size()) {
        value = fallback;
        return true;
    }
    bool ok = false;
    value = words[index].toInt(&ok, 0);
    return ok;
}

QString Words(const QVector<int32_t>& words) {
    QStringList texts;
    for (int32_t w : words)
        texts << QString::number(w);
    return texts.join(u' ');
}

} // namespace

SimulatedCardServer::SimulatedCardServer(SimulatedCards& cards, QObject* parent)
    : QObject(parent), cards_(cards), server_(new QLocalServer(this)) {
    // Must be set before listen, which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SimulatedCardServer::accept);
}

SimulatedCardServer::~SimulatedCardServer() = default;

bool SimulatedCardServer::listen(const QString& socket) {
    // On Unix a leftover socket file would make listen fail with "address in use".
    QLocalServer::removeServer(socket);
    return server_->listen(socket);
}

QString SimulatedCardServer::errorString() const {
    return server_->errorString();
}

void SimulatedCardServer::accept() {
    // One signal may stand for several waiting clients, hence the loop until null.
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readFrom(client); });
        // Bytes may have come before readyRead was connected, and no signal would announce them
        // again.
        readFrom(client);
    }
}

void SimulatedCardServer::readFrom(QLocalSocket* client) {
    while (client->canReadLine()) {
        const QString line = QString::fromLatin1(client->readLine(kMaxLine + 1)).trimmed();
        client->write((answer(line) + u'\n').toLatin1());
    }
    // What is left has no newline yet: up to 256 bytes may still become a command, more ends the
    // connection.
    if (client->bytesAvailable() > kMaxLine) client->abort();
}

QString SimulatedCardServer::answer(const QString& line) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("ERR empty command");
    const QString command = words[0].toUpper();
    if (command == u"STATE") {
        int card = 0;
        if (!Integer(words, 1, 0, card) || card < 0 || card >= cards_.cards().size())
            return QStringLiteral("ERR no such card");
        const SimulatedCard& c = cards_.cards()[card];
        QVector<int32_t> inputs, outputs;
        // The same port count as in the SimulatedCards constructor: at least one, with
        // configurable ports counted in both directions.
        for (int p = 0; p < std::max(1, c.inputPorts + c.configurablePorts); ++p)
            inputs << cards_.inputWord(card, p);
        for (int p = 0; p < std::max(1, c.outputPorts + c.configurablePorts); ++p)
            outputs << cards_.outputWord(card, p);
        return QStringLiteral("INPUTS ") + Words(inputs) + QStringLiteral(" OUTPUTS ") + Words(outputs);
    }
    if (command != u"CLOSE" && command != u"OPEN" && command != u"WORD")
        return QStringLiteral("ERR unknown command");
    int value = 0, card = 0, port = 0;
    // The first number is required, card and port fall back to 0: "CLOSE 3" closes bit 3 of port 0
    // on card 0.
    if (words.size() < 2 || !Integer(words, 1, 0, value) || !Integer(words, 2, 0, card) ||
        !Integer(words, 3, 0, port))
        return QStringLiteral("ERR bad number");
    bool done = false;
    if (command == u"WORD")
        done = cards_.setInputWord(card, port, value);
    else if (command == u"CLOSE")
        done = cards_.closeInput(card, port, value);
    else
        done = cards_.openInput(card, port, value);
    return done ? QStringLiteral("OK") : QStringLiteral("ERR no such input");
}

} // namespace dio
