// The process's application object. Exactly one instance exists, with static storage
// duration; its constructor registers it, and the entry point runs it.
#pragma once

class CApplication {
public:
    CApplication();
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // The one instance, or null before it is constructed and after it is destroyed.
    static CApplication* Instance();

    // Runs once at start. Returning true enters the message loop until WM_QUIT;
    // returning false ends the process at once with the exit status.
    virtual bool InitInstance();

    // InitInstance, then the message loop when it asked for one; the exit status.
    int Run();

    int ExitStatus() const { return m_exitStatus; }

protected:
    int m_exitStatus = 0;
};
