// cmg_tool_bar.h -- the toolbar strip at the top of the main frame: seven picture buttons,
// two etched separators and the maker's logo at the right (a click opens the home page).
// Button clicks go through the bar to its parent frame as commands; the frame enables and
// checks the run buttons itself. The buttons stay hidden until the start-up intro has
// slid them out; the intro's end tells the main window to start the game.
#pragma once

#include "ui/animation_state.h"
#include "ui/toolbar/cmg_etched_line.h"
#include "ui/toolbar/cmg_picture_static.h"
#include "ui/toolbar/cmg_tool_button.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <memory>

class CMgToolBarIntro;

class CMgToolBar : public QWidget {
    Q_OBJECT
public:
    static constexpr unsigned kBarId = 100;
    static constexpr unsigned kAlignTop = 0x2000;    // docked along the top
    static constexpr unsigned kBorderBottom = 0x0800; // a border line along the bottom
    static constexpr int kBarHeight = 36;            // pixels
    static constexpr int kLogoId = 1010;
    static constexpr unsigned kLogoBitmap = 147;

    CMgToolBar();
    ~CMgToolBar() override;

    // Creates the bar's controls in `parent`; false when it cannot be created.
    bool Create(QWidget* parent, unsigned id, unsigned style);
    // The game picture window, over which the intro shakes its title splash.
    void SetPictureWindow(QWidget* pictureWindow) { m_pPictureWindow = pictureWindow; }
    // Called once after the main window has been placed and shown.
    void StartIntro();

    CMgToolBarIntro* Intro() const { return m_pIntro.get(); }
    // True while the home page is being opened.
    static bool IsOpeningHomePage();

    // Fields.
    int m_nIntroState = kAnimIdle; // the intro's animation state; the bar asks it to stop
    QCursor m_hHandCursor{Qt::PointingHandCursor}; // shown over the logo
    CMgPictureStatic m_logo;
    CMgEtchedLine m_sep2;
    CMgEtchedLine m_sep1;
    CMgToolButton m_btnHelp;
    CMgToolButton m_btnExit;
    CMgToolButton m_btnAbout;
    CMgToolButton m_btnRecords;
    CMgToolButton m_btnStop;
    CMgToolButton m_btnPause;
    CMgToolButton m_btnNew;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnLogoClicked();
    void OnDestroy();
    CMgToolButton* FindButton(int id);

    unsigned m_nStyle = 0;
    QPointer<QWidget> m_pPictureWindow;
    std::unique_ptr<CMgToolBarIntro> m_pIntro;
};
