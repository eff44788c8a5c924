#pragma once

#include <QString>

#include <optional>

namespace tessaly {

// The configuration pass phrase from "extended.properties": of every line that
// contains "extended=", the characters from the tenth on (at most 100); the last
// such line wins. Empty optional when the file is missing or unreadable.
std::optional<QString> loadConfigPassPhrase(const QString& path);

}  // namespace tessaly
