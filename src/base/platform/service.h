#pragma once
// Every service that reaches past the program (file dialogs, message boxes,
// processes, the tray, keystrokes) is reached the same way: through
// Service<Interface>, which hands out the real implementation unless a test
// has put a stand-in in its place.

namespace platform {

template <class Interface>
class Service {
public:
    // The stand-in when one is installed, otherwise the real implementation.
    static Interface& get() { return s_standIn ? *s_standIn : real(); }
    // Installs a stand-in (not owned); nullptr brings the real one back.
    static void replace(Interface* standIn) { s_standIn = standIn; }

private:
    // Specialised beside each service's real implementation.
    static Interface& real();
    static inline Interface* s_standIn = nullptr;
};

} // namespace platform
