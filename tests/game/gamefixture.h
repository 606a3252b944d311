// gamefixture.h -- the game tests' fixture: one application per process, a fresh data folder per test,
// message boxes, modal windows, pauses and halts answered by the test instead of a user.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace game {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // StartProgram creates every window as the program does at start.
    void StartProgram();
    // StopProgram deletes them again.
    void StopProgram();
    // WriteFile writes text to a file under the data folder, making its folder.
    void WriteFile(const std::string& relative, const std::string& text);
    std::string ReadFile(const std::string& relative) const;

    std::string Folder;                 // this test's data folder, with "/"
    QStringList Messages;               // texts of the boxes shown
    QStringList ModalForms;             // object names of the windows run modally
    std::vector<int> Pauses;            // milliseconds of every pause
    int MessageAnswer = 1;              // the button every box answers with (mbOK)
};

// ImageOf is the picture a label shows, as RGB32.
QImage ImageOf(const QLabel* label);

}  // namespace game
