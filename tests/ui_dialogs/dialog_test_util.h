// dialog_test_util.h -- small helpers of the dialog tests: records with given rows, a
// recorder for URLs handed to the browser, an action run once the next modal dialog is up,
// the player's language for a scope, and the failing picture written out.
#pragma once

#include "framework/mg_game.h"
#include "records/core/mg_info_record.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace test {

struct Row {
    const char* timeText;
    const char* name;
    uint32_t ms;
};

// A record with the given rows from the top, the rest empty.
MgInfoRecord MakeRecord(const std::vector<Row>& rows, const char* playerName = "あなた");

// The game description of the rodeo, as the dialogs read it.
MgGameInfo RodeoInfo();

// Receives every URL opened with the schemes it is installed for.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(std::vector<QString> schemes);
    ~UrlRecorder() override;
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url);

private:
    std::vector<QString> m_schemes;
};

// Runs action once on the next modal widget other than `except`, as soon as it is shown
// (polled from the event loop that the modal run spins); stops polling when destroyed.
class OnModal {
public:
    explicit OnModal(std::function<void(QWidget*)> action, QWidget* except = nullptr);
    ~OnModal();
    OnModal(const OnModal&) = delete;
    OnModal& operator=(const OnModal&) = delete;
    bool fired() const { return m_fired; }

private:
    QTimer* m_timer;
    bool m_fired = false;
};

// The player's language for the scope: the game's translation file of `language` ("en"), or
// with `defaultName` a translator that gives only the default player name, as that text (a
// translation longer than a name may be, say); neither: the system's own texts.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const char* language, const char* defaultName = nullptr);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    class DefaultNameOnly : public QTranslator {
    public:
        explicit DefaultNameOnly(const char* name) : m_name(name) {}
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char* disambiguation,
                          int n) const override;

    private:
        const char* m_name;
    };
    QTranslator m_file;
    DefaultNameOnly m_defaultName;
    QTranslator* m_installed = nullptr;
};

// Types text into the focused-to-be widget one character at a time, as key events carrying
// the character (QTest's own typing knows only ASCII).
void TypeText(QWidget* widget, const QString& text);

// Writes image to $MG_TEST_OUTPUT/name and returns the path (for failure messages).
std::string SaveActual(const QImage& image, const std::string& name);

// The control of a dialog with the given id.
template <typename T>
T* ControlById(QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QString::number(id));
}

} // namespace test
