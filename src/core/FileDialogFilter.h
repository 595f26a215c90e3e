#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One entry of a file dialog filter: a description and its name patterns.
struct FileDialogFilterEntry {
    QString description;
    QStringList patterns;
};

// Splits a filter text of the form "Description|patterns|Description|patterns"
// into its entries. Each pattern list is split at ';', ',' and spaces, and
// empty patterns are dropped ("*.mp3;*.wav, *.ogg;" gives three patterns).
std::vector<FileDialogFilterEntry> parseFileDialogFilter(const QString& filterText);

// The entry as a Qt name filter: "Description (*.a *.b)".
QString qtNameFilter(const FileDialogFilterEntry& entry);
