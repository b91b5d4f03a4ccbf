// qt_app.h -- the one QApplication of a widget test executable, made on first use.
#pragma once

#include <QApplication>

namespace test {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace test
