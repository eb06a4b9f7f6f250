package org.quenzolt.game;

import java.util.ArrayList;
import java.util.List;

/** Receives the game's bridge messages (the library calls onMessage on the game's thread). */
public class Bridge {
    private static final List<String> received = new ArrayList<>();

    /** One message from the game: a JSON object with calling_method_name and its params. */
    public static synchronized void onMessage(String json) {
        received.add(json);
    }

    /** The messages received so far, oldest first. */
    public static synchronized List<String> messages() {
        return new ArrayList<>(received);
    }

    public static synchronized void clear() {
        received.clear();
    }
}
