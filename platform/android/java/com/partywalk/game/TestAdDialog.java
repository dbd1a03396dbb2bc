package com.partywalk.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.DialogInterface;
import android.os.Handler;
import android.os.Looper;

/**
 * The test-mode rewarded ad: a plain dialog that counts down and then pays out; closing it
 * first (its button or the back key) is a failed ad. Either way the game hears exactly once.
 */
final class TestAdDialog implements Runnable, DialogInterface.OnClickListener,
        DialogInterface.OnCancelListener {
    static final int SECONDS = 5;

    private final Activity activity;
    private final Handler ticks = new Handler(Looper.getMainLooper());
    private AlertDialog dialog;
    private int left = SECONDS;
    private boolean answered;

    TestAdDialog(Activity activity) {
        this.activity = activity;
    }

    /** Shows the dialog; call on the UI thread. */
    void show() {
        if (activity.isFinishing()) {
            finish(false);
            return;
        }
        dialog = new AlertDialog.Builder(activity)
                .setTitle("Test ad")
                .setMessage(text())
                .setNegativeButton("Close", this)
                .setOnCancelListener(this)
                .create();
        dialog.setCanceledOnTouchOutside(false);
        dialog.show();
        ticks.postDelayed(this, 1000);
    }

    /** One second of the countdown. */
    @Override
    public void run() {
        if (answered) return;
        left -= 1;
        if (left > 0) {
            dialog.setMessage(text());
            ticks.postDelayed(this, 1000);
        } else {
            finish(true);
        }
    }

    @Override
    public void onClick(DialogInterface d, int which) {
        finish(false);
    }

    @Override
    public void onCancel(DialogInterface d) {
        finish(false);
    }

    private String text() {
        return "No ad SDK is plugged in. Reward in " + left + " s.";
    }

    private void finish(boolean rewarded) {
        if (answered) return;
        answered = true;
        ticks.removeCallbacks(this);
        if (dialog != null && dialog.isShowing()) dialog.dismiss();
        HostActivity.answerReward(rewarded);
    }
}
