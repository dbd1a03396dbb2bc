package android.app;

import android.content.DialogInterface;

/**
 * Stands in for Android's alert dialog as the test ad uses it. The one shown last is kept, so a
 * test can read it and press its button or the back key as a player would: the back key
 * cancels a dialog that is showing (the listener hears it, then it is dismissed), as Android's
 * does.
 */
public class AlertDialog implements DialogInterface {
    public static AlertDialog last;

    public String title;
    public CharSequence message;
    public CharSequence negativeText;
    private DialogInterface.OnClickListener negative;
    private DialogInterface.OnCancelListener cancel;
    public boolean canceledOnTouchOutside = true;
    private boolean showing;

    public void setMessage(CharSequence message) {
        this.message = message;
    }

    public void setCanceledOnTouchOutside(boolean cancel) {
        canceledOnTouchOutside = cancel;
    }

    public void show() {
        showing = true;
        last = this;
    }

    public boolean isShowing() {
        return showing;
    }

    @Override
    public void dismiss() {
        showing = false;
    }

    @Override
    public void cancel() {
        if (!showing) return;
        if (cancel != null) cancel.onCancel(this);
        dismiss();
    }

    /** The player presses the negative button: its listener hears it, then the dialog goes. */
    public void pressNegative() {
        if (!showing) return;
        if (negative != null) negative.onClick(this, DialogInterface.BUTTON_NEGATIVE);
        dismiss();
    }

    public static class Builder {
        private final AlertDialog dialog = new AlertDialog();

        public Builder(android.content.Context context) {}

        public Builder setTitle(CharSequence title) {
            dialog.title = title.toString();
            return this;
        }

        public Builder setMessage(CharSequence message) {
            dialog.message = message;
            return this;
        }

        public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener listener) {
            dialog.negativeText = text;
            dialog.negative = listener;
            return this;
        }

        public Builder setOnCancelListener(DialogInterface.OnCancelListener listener) {
            dialog.cancel = listener;
            return this;
        }

        public AlertDialog create() {
            return dialog;
        }
    }
}
