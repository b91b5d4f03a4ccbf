// cmg_tool_button.h -- a toolbar picture button: a CFlexButton that names itself in the
// hover tip (its own control id's string) a quarter of a second after hover begins.
#pragma once

#include "ui/button/cflex_button.h"

class CMgToolButton : public CFlexButton {
    Q_OBJECT
public:
    static constexpr unsigned kTipDelayMs = 250;

    using CFlexButton::CFlexButton;
    ~CMgToolButton() override;

protected:
    void OnMouseEnter() override;
    void OnMouseLeave() override;
};
