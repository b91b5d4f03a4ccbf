#include "ui/toolbar/cmg_tool_button.h"

#include "ui/tip/cmg_tip_wnd.h"

CMgToolButton::~CMgToolButton() = default;

void CMgToolButton::OnMouseEnter()
{
    CMgTipWnd::Show(this, CMgTipWnd::kOwnId, kTipDelayMs);
}

void CMgToolButton::OnMouseLeave()
{
    CMgTipWnd::Hide();
}
