#include "number.h"

#include <QLocale>

namespace platform {

QString number(qint64 n) { return QLocale(QLocale::English).toString(static_cast<qlonglong>(n)); }

} // namespace platform
