// A fresh temporary home per test: the sandbox and the standard user defaults point at it while it
// lives, and it is removed afterwards.
#pragma once

#include <string>

#include <gtest/gtest.h>

class TemporarySandbox {
public:
    TemporarySandbox();
    ~TemporarySandbox();
    TemporarySandbox(const TemporarySandbox&) = delete;
    TemporarySandbox& operator=(const TemporarySandbox&) = delete;

    const std::string& home() const { return home_; }

private:
    std::string home_;
};

// Removes the temporary homes of this process that a write after their test made again; the tests'
// main calls it once the tests have run.
void removeTemporaryHomesMadeAgain();

class SandboxFixture : public ::testing::Test {
protected:
    const std::string& home() const { return sandbox_.home(); }

private:
    TemporarySandbox sandbox_;
};
