// Who a dialog reports back to when it goes away; the dialog keeps it, it does not own it.
#pragma once

class IDialogDissmissListener {
public:
    virtual ~IDialogDissmissListener() = default;
    // The dialog is done; `data` is whatever that dialog hands over (may be null).
    virtual void onDismiss(void* data) = 0;
};
