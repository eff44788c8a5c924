#pragma once

#include <QList>
#include <QString>

namespace tessaly {

// One entry of the "Extras" menu: its caption and the program or document it opens.
struct TExtraItem {
    QString description;
    QString path;
};

// The entries of "extras.xml" (root extras, one item with description and
// path each), in menu order; a missing or unreadable file is an empty list.
QList<TExtraItem> readExtras(const QString& file);
// Writes ITEMS to FILE in the same form, replacing it atomically; false when it could not.
bool writeExtras(const QString& file, const QList<TExtraItem>& items);

}  // namespace tessaly
