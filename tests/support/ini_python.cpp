/*
 * Hands settings files to the system's Python, so that a test can compare the program's reading
 * and writing with configparser's. The path goes as an argument; the sections travel as JSON, on
 * standard output when read and on the command line when written. A script that fails or outlasts
 * its minute marks the test failed but lets it run on.
 */
#include "support/ini_python.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

QJsonObject LuParConfigparser(const QString& natif) {
    QProcess p;
    // Without interpolation a "%" in a value stays as it is, and optionxform = str keeps the case
    // of key names, which configparser would otherwise lower. It skips a file it cannot open, so
    // an absent one gives an empty object.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import configparser, json, sys\n"
                            "c = configparser.ConfigParser(interpolation=None)\n"
                            "c.optionxform = str\n"
                            "c.read(sys.argv[1], encoding='cp1252')\n"
                            "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n"),
             natif});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Output that is not valid JSON also ends as an empty object.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

void EcritParConfigparser(const QString& natif, const QJsonObject& sections) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import configparser, json, os, sys\n"
                            "c = configparser.ConfigParser(interpolation=None)\n"
                            "c.optionxform = str\n"
                            "c.read_dict(json.loads(sys.argv[2]))\n"
                            "os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)\n"
                            "with open(sys.argv[1], 'w', encoding='cp1252') as f:\n"
                            "    c.write(f)\n"),
             natif, QString::fromUtf8(QJsonDocument(sections).toJson(QJsonDocument::Compact))});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}
