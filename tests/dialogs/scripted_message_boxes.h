// A MessageBoxes that records every box shown and answers from a script,
// for tests that drive windows' logic without a user.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <deque>
#include <optional>

#include "dialogs/caixa_mensagem.h"

namespace zv::test {

class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        QString kind;  // "question", "information", "warning", "error", "input"
        QString title;
        QString text;
        QString initial;  // input only: the text the field started with
    };

    ScriptedMessageBoxes() { SetMessages(this); }
    ~ScriptedMessageBoxes() override { SetMessages(nullptr); }

    // Answers for the next questions (true: Yes).
    std::deque<bool> questions;
    // Answers for the next text inputs; nullopt presses Cancel.
    std::deque<std::optional<QString>> inputs;

    std::vector<Shown> shown;

    QStringList Kinds() const {
        QStringList k;
        for (const Shown& s : shown) k << s.kind;
        return k;
    }

    bool Question(const QString& title, const QString& text) override {
        shown.push_back({"question", title, text, {}});
        return Next(&questions);
    }
    void Information(const QString& title, const QString& text) override {
        shown.push_back({"information", title, text, {}});
    }
    void Warning(const QString& title, const QString& text) override {
        shown.push_back({"warning", title, text, {}});
    }
    void Error(const QString& title, const QString& text) override {
        shown.push_back({"error", title, text, {}});
    }
    bool InputText(const QString& title, const QString& prompt, const QString& initial,
                   QString* out) override {
        shown.push_back({"input", title, prompt, initial});
        std::optional<QString> answer = Next(&inputs);
        if (!answer) return false;
        *out = *answer;
        return true;
    }

private:
    // A box the script did not foresee would wait for a user forever (or
    // loop, for prompts that insist): stop the test binary instead.
    template <typename T>
    T Next(std::deque<T>* queue) {
        if (queue->empty()) {
            ADD_FAILURE() << "unexpected box: " << shown.back().kind.toStdString() << " "
                          << shown.back().title.toStdString();
            std::fprintf(stderr, "scripted message boxes: out of answers\n");
            std::abort();
        }
        T value = queue->front();
        queue->pop_front();
        return value;
    }
};

}  // namespace zv::test
