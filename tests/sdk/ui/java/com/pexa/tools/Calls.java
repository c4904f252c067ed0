package com.pexa.tools;

import com.pexa.player.PlayerActivity;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the stand-ins of the activity, the plug-ins and the notch service were asked, and what
 * they answer: a table that the test fills.
 */
public final class Calls {
  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, String> answers = new HashMap<>();

  private Calls() {}

  /** Sets what a method answers; one without an answer returns null. */
  public static synchronized void answer(String method, String value) {
    answers.put(method, value);
  }

  /** Forgets every call and answer, for a test that starts afresh in the same Java VM. */
  public static synchronized void forget() {
    calls.clear();
    answers.clear();
  }

  /** The calls so far, one a line, and forgets them. */
  public static synchronized String take() {
    String taken = String.join("\n", calls);
    calls.clear();
    return taken;
  }

  /** Notes "owner.method(a, b)" and gives the method's answer. */
  public static synchronized String note(String owner, String method, String... args) {
    calls.add(owner + "." + method + "(" + String.join(", ", args) + ")");
    return answers.get(method);
  }

  /** Sends a result as the Android side does: from another thread, to the SDK's bridge. */
  public static void report(int code, String json) {
    PlayerActivity.report(code, json);
  }
}
