#pragma once
// Answers every task dialog with `answer` and keeps what was asked, for as long as it lives.
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

#include <QList>
#include <QStringList>
#include <optional>

struct TaskDialogRecorder {
    QList<TaskDialogRequest> seen;
    int answer = TaskOk;
    // How a verification check box is left; unset: as the request shows it.
    std::optional<bool> verification;

    TaskDialogRecorder()
    {
        TaskDialogTest::setHook(TaskDialogTest::VerifyingHook([this](const TaskDialogRequest &r, bool &verified) {
            seen << r;
            if (verification)
                verified = *verification;
            return answer;
        }));
    }
    ~TaskDialogRecorder() { TaskDialogTest::clearHook(); }
    TaskDialogRecorder(const TaskDialogRecorder &) = delete;
    TaskDialogRecorder &operator=(const TaskDialogRecorder &) = delete;

    QStringList texts() const
    {
        QStringList t;
        for (const auto &r : seen)
            t << r.text;
        return t;
    }
    // Whether a text shown starts with the text of `key`.
    bool has(const char16_t *key) const
    {
        const QString text = Texty::str(key);
        for (const auto &r : seen)
            if (r.text.startsWith(text))
                return true;
        return false;
    }
};
