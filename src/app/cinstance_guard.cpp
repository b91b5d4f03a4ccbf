#include "app/cinstance_guard.h"

#include "app/cmg_frame.h"

#include <QPointer>

CInstanceGuard::CInstanceGuard() = default;

CInstanceGuard::~CInstanceGuard() = default;

int CInstanceGuard::Acquire(const char* code, CMgFrame* frame, int bringForward)
{
    m_instance = std::make_unique<platform::SingleInstance>(QString::fromUtf8(code));
    switch (m_instance->acquire(bringForward != 0)) {
    case platform::SingleInstance::Result::First: {
        m_owner = 1;
        QPointer<CMgFrame> target(frame);
        m_instance->setBringForwardHandler([target] {
            if (target)
                target->BringForward();
        });
        return 1;
    }
    case platform::SingleInstance::Result::AnotherRunning:
    case platform::SingleInstance::Result::Failed:
        break;
    }
    return 0;
}

void CInstanceGuard::StopAnswering()
{
    if (m_instance)
        m_instance->stopAnswering();
}
