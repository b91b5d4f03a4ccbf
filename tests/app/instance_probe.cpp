// instance_probe NAME [REPLAY] -- takes the single-instance lock named on the command line, as
// the game does at start. As first copy it prints "first" and stays, printing "forward" and
// "replay <REPLAY>" for each later copy's request (answered "later" for a REPLAY that ends in
// ".busy", else "ok"). As a later copy it passes REPLAY on, prints "second" and the first
// copy's answer ("ok", "later", "refused <reason>" or "none") and ends with exit code 3.
#include "platform/qt/single_instance.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const std::string replay = argc > 2 ? argv[2] : "";
    platform::SingleInstance instance(QString::fromUtf8(argv[1]));
    switch (instance.acquire({true, replay})) {
    case platform::SingleInstance::Result::First:
        instance.setRequestHandler([](const platform::InstanceRequest& request) {
            if (request.bringForward)
                std::puts("forward");
            if (!request.replay.empty())
                std::printf("replay %s\n", request.replay.c_str());
            std::fflush(stdout);
            return platform::InstanceAnswer{request.replay.ends_with(".busy")
                                                ? platform::InstanceAnswerKind::Later
                                                : platform::InstanceAnswerKind::Done,
                                            {}};
        });
        std::puts("first");
        std::fflush(stdout);
        return app.exec();
    case platform::SingleInstance::Result::AnotherRunning: {
        std::puts("second");
        const std::optional<platform::InstanceAnswer>& answer = instance.answer();
        if (!answer)
            std::puts("none");
        else if (answer->kind == platform::InstanceAnswerKind::Done)
            std::puts("ok");
        else if (answer->kind == platform::InstanceAnswerKind::Later)
            std::puts("later");
        else
            std::printf("refused %s\n", answer->reason.c_str());
        return 3;
    }
    case platform::SingleInstance::Result::Failed:
        return 4;
    }
    return 5;
}
