#pragma once

#include <QCoreApplication>
#include <QString>

#include <utility>

// One of the program's texts as written in its source language (Bulgarian),
// marked for translation where it is defined:
//     const SourceText Greeting{"Context", QT_TRANSLATE_NOOP("Context", "Здравей")};
// It reads as the text of the language in use, so it can be kept in a
// constant made before any translation is installed, and compared with what
// a control shows in either language.
class SourceText {
public:
    constexpr SourceText(const char* context, const char* text) : context_(context), text_(text) {}

    QString translated() const { return QCoreApplication::translate(context_, text_); }
    operator QString() const { return translated(); }
    template <typename... Args>
    QString arg(Args&&... args) const
    {
        return translated().arg(std::forward<Args>(args)...);
    }
    const char* source() const { return text_; }

private:
    const char* context_;
    const char* text_;
};
