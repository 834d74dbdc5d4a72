// QuietStderr: standard error silenced for a while, so that the USB transport's diagnostics do not mix with the command's own one-line errors.
#pragma once

// While the object lives, descriptor 2 is /dev/null; the destructor puts the
// real standard error back. When on is false it does nothing.
class QuietStderr {
public:
    explicit QuietStderr(bool on);
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};
