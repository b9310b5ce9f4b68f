#pragma once
// The desktop's session bus, as Qt's accessibility bridge and notification
// area look for it at start-up. With no address given and no bus socket in the
// runtime folder, the bus library forks the whole program to ask dbus-launch
// for one; where dbus-launch is not installed either, that fork finds nothing
// and holds up the first window by a few milliseconds.
#include <QProcessEnvironment>
#include <QString>

namespace platform {

// Whether the bus library can find a session bus in this environment: an
// address is given, the runtime folder holds the user's bus socket, or there
// is a dbus-launch to ask (in binFolder, where the library looks first, or on
// the PATH).
bool sessionBusCanBeFound(const QProcessEnvironment& environment,
                          const QString& binFolder = QStringLiteral("/usr/bin"));

// Where no session bus can be found, tells the bus library so, for this
// process only. Call before any thread is started.
void skipSessionBusSearchWhereNone();

// The environment for a program this one starts: its own, without what
// skipSessionBusSearchWhereNone() added.
QProcessEnvironment environmentForChild();

} // namespace platform
