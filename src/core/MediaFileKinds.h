#pragma once

#include <QRegularExpression>
#include <QString>

// The kinds of file the Open dialog offers, by its filter text
// ("Description|*.a;*.b|…"): a name is offered when it matches one of the
// patterns of any entry, in any case, as the dialog matches names.
class MediaFileKinds {
public:
    explicit MediaFileKinds(const QString& dialogFilter);
    bool offers(const QString& fileName) const;

private:
    QRegularExpression anyPattern;
};
