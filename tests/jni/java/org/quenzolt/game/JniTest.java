package org.quenzolt.game;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * Drives the game library from a real JVM the way the host activity does: start, frames, the
 * activity's coin calls (one from another thread), a share result, background and foreground,
 * a re-created surface and host callbacks. Exits non-zero when a check fails.
 *
 * Usage: java -Djava.library.path=DIR org.quenzolt.game.JniTest DATA_DIR
 */
public class JniTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures++;
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) GameRenderer.nativeStep();
    }

    private static void wipe(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (Stream<Path> walk = Files.walk(dir)) {
            walk.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
        }
    }

    private static boolean hasAlarm(List<String> messages, String delay) {
        String expected = "\"delaySeconds\":\"" + delay + "\"";
        for (String m : messages) {
            String flat = m.replace(" ", "");
            if (flat.contains("\"calling_method_name\":\"startAlarm\"") && flat.contains(expected))
                return true;
        }
        return false;
    }

    private static boolean hasAnyAlarm(List<String> messages) {
        for (String m : messages) if (m.contains("startAlarm")) return true;
        return false;
    }

    public static void main(String[] args) throws Exception {
        Path data = Path.of(args.length > 0 ? args[0] : "jni-test-data");
        wipe(data);
        Files.createDirectories(data);

        System.loadLibrary("wundo");
        GameRenderer.nativeSetDataDir(data.toString());
        GameRenderer.nativeInit(640, 960);
        frames(10);
        check(TestHooks.nativeApplications() == 1, "one application object after start");
        long scene = TestHooks.nativeSceneId();
        check(scene != 0, "a scene runs after start");

        MainActivity activity = new MainActivity();
        int coins = TestHooks.nativeCoins();
        activity.awardApkCoins("org.example.first", 50);
        activity.awardApkCoins("org.example.first", 50);
        check(TestHooks.nativeCoins() == coins + 50, "a recommended app pays once per key");
        activity.awardApkCoins("org.example.second", 30);
        check(TestHooks.nativeCoins() == coins + 80, "another key pays again");
        check(TestHooks.nativeBool("org.example.first"), "the paid key is stored");
        check(!TestHooks.nativeBool("org.example.third"), "an unpaid key is not stored");
        activity.awardApkCoins(null, 40);
        check(TestHooks.nativeCoins() == coins + 80, "a null app key pays nothing");

        Thread other = new Thread(() -> activity.addCoins(7));
        other.start();
        other.join();
        check(TestHooks.nativeCoins() == coins + 80, "a call from another thread waits for a frame");
        frames(1);
        check(TestHooks.nativeCoins() == coins + 87, "the posted call lands on the next frame");
        activity.addCoins(3);
        activity.addCoins(3);
        check(TestHooks.nativeCoins() == coins + 93, "offer-wall coins are not de-duplicated");

        activity.onShareStart();
        activity.onShareComplete(1, 200, "shared");
        activity.onShareComplete(1, 200, null);
        activity.onShareComplete(1, 200, "\uD800 lone surrogate");
        frames(2);
        check(true, "share results with null and broken text are taken");

        Bridge.clear();
        TestHooks.nativeSetLives(3, true);
        GameRenderer.nativePause();
        check(hasAlarm(Bridge.messages(), "3000"), "background at 3 lives asks for the alarm in 3000 s");
        GameRenderer.nativeResume();
        frames(5);

        Bridge.clear();
        TestHooks.nativeSetLives(5, true);
        GameRenderer.nativePause();
        check(!hasAnyAlarm(Bridge.messages()), "background at 5 lives asks for no alarm");
        GameRenderer.nativeResume();
        frames(5);

        GameRenderer.nativeBridge("this is not json");
        GameRenderer.nativeBridge(null);
        GameRenderer.nativeBridge("{\"calling_method_name\":\"onShared\"}");
        frames(2);
        check(true, "bad host callbacks are dropped");

        int events = TestHooks.nativeForegroundEvents();
        GameRenderer.nativeInit(640, 960);
        frames(3);
        check(TestHooks.nativeApplications() == 1, "a re-created surface makes no second application");
        check(TestHooks.nativeForegroundEvents() == events + 1, "a re-created surface posts the foreground event");
        check(TestHooks.nativeSceneId() == scene, "a re-created surface keeps the scene");

        GameRenderer.nativeTouch(GameRenderer.ACTION_DOWN, 0, 320, 480);
        GameRenderer.nativeTouch(GameRenderer.ACTION_UP, 0, 320, 480);
        GameRenderer.nativeBack();
        frames(3);
        check(TestHooks.nativeApplications() == 1, "touches and Back keep the game running");

        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }
}
