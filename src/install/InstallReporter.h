// How an install run speaks to the person behind it. The engine only says what
// happened; the caller decides how that reaches anyone: the silent start-up writes
// the install log and asks nothing, the wizard shows message boxes.
#pragma once

class InstallReporter {
public:
    virtual ~InstallReporter() = default;

    // A failure that ends the run: the string-table id of its text and the folder
    // it concerns (as the run saw it, possibly empty).
    virtual void ReportFailure(int stringId, const char* folder) = 0;
    // Whether the file types the request selected may be associated with the viewer.
    [[nodiscard]] virtual bool ConfirmAssociations() = 0;
};
