package android.app;

import android.content.DialogInterface;
import android.os.Handler;
import android.os.Looper;

/**
 * Stands in for Android's alert dialog as the test ad uses it. The one shown last is kept, so a
 * test can read it and press its button or the back key as a player would. As Android's, a tap
 * on the button queues its listener's call and then the dismissal on the UI thread (so a second
 * tap before they run is heard too), and the back key cancels: the cancel listener's call is
 * queued, once a dialog, and the dialog goes at once.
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
    private boolean canceled;
    private final Handler ui = new Handler(Looper.getMainLooper());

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
        if (!canceled && cancel != null) {
            canceled = true;
            ui.post(() -> cancel.onCancel(this));
        }
        dismiss();
    }

    /** The player taps the negative button of the dialog on screen. */
    public void pressNegative() {
        if (!showing) return;
        ui.post(() -> {
            if (negative != null) negative.onClick(this, DialogInterface.BUTTON_NEGATIVE);
        });
        ui.post(this::dismiss);
    }

    /** The player presses the back key while the dialog is on screen. */
    public void pressBack() {
        if (showing) cancel();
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
