// Answers a modal dialog that the code under test opens and runs with exec(): the answer runs
// from the dialog's own event loop once the dialog is up.
#ifndef CONVERTERS_TEST_MODALANSWER_H
#define CONVERTERS_TEST_MODALANSWER_H

#include <QApplication>
#include <QTimer>

#include <functional>

template <typename Dialog>
void answerModal(std::function<void(Dialog *)> answer, int triesLeft = 100)
{
    QTimer::singleShot(0, [answer, triesLeft] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            answer(dialog);
        else if (triesLeft > 0)
            answerModal<Dialog>(answer, triesLeft - 1);
    });
}

#endif
