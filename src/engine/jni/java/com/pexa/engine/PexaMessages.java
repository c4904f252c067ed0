package com.pexa.engine;

/** How the app's Java side reaches the game: a message to the components of a named object. */
public final class PexaMessages {
  private PexaMessages() {}

  /**
   * Delivers the message in the game's next frame, on its main thread, to the components of the
   * active object of that name. Any thread may call it once the engine's bridge exists.
   */
  public static native void sendMessage(String objectName, String method, String argument);
}
