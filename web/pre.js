// Runs inside the game's script, before the game starts: the browser's storage under /data, the
// Chinese package when the page fetched it, and the calls between the game and the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Without IndexedDB (storage switched off, some private windows) IDBFS would stop the whole
  // program: /data then stays an ordinary folder in memory.
  var persistent = false;
  try {
    persistent = typeof indexedDB !== 'undefined' && !!indexedDB;
  } catch (e) {}
  FS.mkdir('/data');
  if (persistent) {
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      persistent = false;
    }
  }
  // The packages the page fetched before the start (the Chinese one for Chinese players).
  (Module.wundoPackages || []).forEach(function (p) {
    Module.wundoUnpack(p.bytes, p.files);
  });
  Module.wundoPackages = null;

  var syncing = false;
  var again = false;
  // Whether the last copy to the browser's storage is done and no other is waiting.
  Module.wundoStoreIdle = function () {
    return !syncing && !again;
  };
  // Copies the files of /data to the browser's storage; one copy at a time, the next one
  // folded into a single follow-up.
  Module.wundoPersist = function () {
    if (!persistent) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    var copied = function (err) {
      syncing = false;
      if (err) console.warn('wundo: the settings could not be copied to the browser: ' + err);
      if (again) {
        again = false;
        Module.wundoPersist();
      }
    };
    try {
      FS.syncfs(false, copied);
    } catch (e) {
      copied(e);
    }
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.wundoPersist();
  });
  window.addEventListener('pagehide', Module.wundoPersist);

  if (!persistent) {
    if (Module.wundoStorageLost) Module.wundoStorageLost();
    return;
  }
  addRunDependency('wundo-storage');
  var restored = function (err) {
    if (err) {
      // No storage (a private window, storage switched off): the game plays on with what it
      // keeps in memory for this visit.
      persistent = false;
      console.warn('wundo: no storage in this browser (' + err + '); progress lasts this visit');
      if (Module.wundoStorageLost) Module.wundoStorageLost();
    }
    removeRunDependency('wundo-storage');
  };
  try {
    FS.syncfs(true, restored);
  } catch (e) {
    restored(e);
  }
});

// Puts the files of one of the page's packages under /Resources: the package's bytes and, for
// each file, its path there, offset and size.
Module.wundoUnpack = function (bytes, files) {
  var all = new Uint8Array(bytes);
  files.forEach(function (f) {
    var path = '/Resources/' + f[0];
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, all.subarray(f[1], f[1] + f[2]));
  });
};

Module.wundoLog = function (kind, text) {
  if (kind === 2) console.error(text);
  else if (kind === 1) console.warn(text);
  else console.log(text);
};

Module.wundoDump = function () {
  return JSON.parse(UTF8ToString(_wundo_dump()));
};

// Animation frames handled, game frames run and the milliseconds spent in them since start.
Module.wundoFrameStats = function () {
  return JSON.parse(UTF8ToString(_sugar_frame_stats()));
};

// The page point (CSS pixels) where a design point is on the canvas.
Module.wundoPagePoint = function (x, y) {
  var v = JSON.parse(UTF8ToString(_wundo_view()));
  var px = (x - v[0][0]) / (v[1][0] - v[0][0]);
  var py = (y - v[0][1]) / (v[2][1] - v[0][1]);
  var canvas = Module.canvas;
  var r = canvas.getBoundingClientRect();
  return { x: r.left + (px * r.width) / canvas.width, y: r.top + (py * r.height) / canvas.height };
};
