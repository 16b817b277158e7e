#pragma once
// Writers killed at random moments: this test program started again as children, each running one
// child test with its own variables; once every child says "pret" they all get "go" at once, and each
// is killed (SIGKILL) after a delay drawn from the test's seeded generator. Whatever moment a kill
// lands on, the test's checks are the same: the delays only spread the kills over the work.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// One child per entry of `variables`, all running `test`; each killed within [0, etendue] of the go.
inline void TueEnfants(const QString& test, const std::vector<QProcessEnvironment>& variables,
                       std::mt19937& alea, std::chrono::microseconds etendue) {
    std::vector<std::unique_ptr<QProcess>> enfants;
    for (const QProcessEnvironment& v : variables) {
        auto enfant = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& cle : v.keys())
            env.insert(cle, v.value(cle));
        enfant->setProcessEnvironment(env);
        enfant->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        enfants.push_back(std::move(enfant));
    }
    for (auto& enfant : enfants) {
        ASSERT_TRUE(enfant->waitForStarted(30000));
        QByteArray sortie;
        while (!sortie.contains("pret\n") && enfant->state() == QProcess::Running) {
            enfant->waitForReadyRead(30000);
            sortie += enfant->readAllStandardOutput();
        }
        ASSERT_TRUE(sortie.contains("pret\n")) << sortie.toStdString();
    }
    std::uniform_int_distribution<int64_t> delai(0, etendue.count());
    std::vector<std::pair<int64_t, QProcess*>> ordre;
    for (auto& enfant : enfants)
        ordre.emplace_back(delai(alea), enfant.get());
    std::sort(ordre.begin(), ordre.end());
    for (auto& enfant : enfants)
        enfant->write("go\n");
    for (auto& enfant : enfants)
        enfant->waitForBytesWritten(30000);
    const auto depart = std::chrono::steady_clock::now();
    for (const auto& [d, enfant] : ordre) {
        std::this_thread::sleep_until(depart + std::chrono::microseconds(d));
        ::kill(static_cast<pid_t>(enfant->processId()), SIGKILL);
    }
    for (auto& enfant : enfants)
        ASSERT_TRUE(enfant->waitForFinished(30000));
}

// Kills spread over the work's own length, a few past it.
inline std::chrono::microseconds EtendueAutourDe(std::chrono::microseconds duree) {
    return std::chrono::microseconds(duree.count() * 5 / 4);
}

// The child's side: says it is ready, then waits for the word to begin.
inline bool EnfantAttendDepart() {
    std::fputs("pret\n", stdout);
    std::fflush(stdout);
    char mot[8];
    return std::fgets(mot, sizeof mot, stdin) != nullptr;
}
