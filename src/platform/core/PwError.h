#pragma once
#include <QString>
#include <exception>
#include <utility>

namespace pw {

// A failure that ends a command; its message is what the error box shows.
class PwError : public std::exception {
public:
    explicit PwError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace pw
// The editor component's global error types derive from it by this name.
using pw::PwError;
