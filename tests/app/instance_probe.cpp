// instance_probe -- takes the single-instance lock named on the command line, as the game
// does at start. Prints "first" and stays (printing "forward" when a later copy asks it to
// come forward), or prints "second" and ends with exit code 3.
#include "platform/qt/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    platform::SingleInstance instance(QString::fromUtf8(argv[1]));
    switch (instance.acquire(true)) {
    case platform::SingleInstance::Result::First:
        instance.setBringForwardHandler([] {
            std::puts("forward");
            std::fflush(stdout);
        });
        std::puts("first");
        std::fflush(stdout);
        return app.exec();
    case platform::SingleInstance::Result::AnotherRunning:
        std::puts("second");
        return 3;
    case platform::SingleInstance::Result::Failed:
        return 4;
    }
    return 5;
}
