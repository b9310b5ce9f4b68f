#include "options.h"

#include <algorithm>
#include <cassert>

namespace settings {

const Option& option(const QString& key)
{
    const auto it = std::find_if(kOptionTable.begin(), kOptionTable.end(),
                                 [&key](const Option& row) { return row.key == key; });
    assert(it != kOptionTable.end());
    return *it;
}

std::size_t optionIndex(const Option& option) { return static_cast<std::size_t>(&option - kOptionTable.data()); }

QStringList optionKeys()
{
    QStringList keys;
    for (const Option& option : kOptionTable)
        keys.append(option.key);
    return keys;
}

bool takes(const Option& option, const QByteArray& stored)
{
    return option.kind == OptionKind::Text || checkBoxValue(QString::fromUtf8(stored)).has_value();
}

QByteArray keptOrDefault(const Option& option, const QByteArray& stored)
{
    return takes(option, stored) ? stored : option.defaultValue.toUtf8();
}

QString shownText(const Option& option, const QByteArray& stored)
{
    return stored.isEmpty() ? option.defaultValue : QString::fromUtf8(stored);
}

QString StartupFill::text(const QString& key) const
{
    const Option& row = option(key);
    assert(row.kind == OptionKind::Text && optionIndex(row) < read.size());
    return shownText(row, read[optionIndex(row)]);
}

bool StartupFill::isSet(const QString& key) const
{
    const Option& row = option(key);
    assert(row.kind == OptionKind::CheckBox && optionIndex(row) < read.size());
    return checkBoxValue(QString::fromUtf8(read[optionIndex(row)])) == 1;
}

} // namespace settings
