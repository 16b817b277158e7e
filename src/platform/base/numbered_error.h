#pragma once
// A platform layer's failure with the number, description and source that the system's error handler
// knows it by (a socket's 10061, ...): the program's error convention reports it as one of its own.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>
#include <utility>

class NumberedError : public std::exception {
public:
    NumberedError(int32_t number, QString description, QString source)
        : number_(number), description_(std::move(description)), source_(std::move(source)),
          text_(QStringLiteral("Err:%1 (%2)").arg(number_).arg(description_).toUtf8()) {}
    int32_t number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const char* what() const noexcept override { return text_.constData(); }

private:
    int32_t number_;
    QString description_;
    QString source_;
    QByteArray text_;
};
