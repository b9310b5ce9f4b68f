#pragma once
// Lists of entries written short in tests: E({"a.mp3", "b.mp3"}).
#include <QByteArray>

#include <initializer_list>
#include <vector>

namespace testsupport {

using Entries = std::vector<QByteArray>;

inline Entries E(std::initializer_list<const char*> texts)
{
    Entries out;
    for (const char* t : texts)
        out.emplace_back(t);
    return out;
}

} // namespace testsupport
