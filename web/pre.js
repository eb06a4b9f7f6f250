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

// The canvas covers only the play area: the page puts it where the game places its view in the
// window (the game's own rule, wundo_place) and shows the backdrop picture, dimmed as the game
// would, as its own background around it. The browser draws that once; the game filled the
// whole window with it every frame. SDL sizes the canvas's pixels after its size on the page at
// each resize event (which it may hear before the page moved the canvas): the page tells it
// again whenever the canvas changed size.
Module.wundoPlayArea = function (backdrop, shade) {
  if (backdrop) {
    var url = URL.createObjectURL(new Blob([FS.readFile(backdrop)], { type: 'image/png' }));
    var dim = 'rgba(0, 0, 0, ' + (1 - shade / 255).toFixed(3) + ')';
    document.body.style.background =
      'linear-gradient(' + dim + ', ' + dim + '), url(' + url + ') center / cover no-repeat';
  }
  var placed = '';
  var place = function () {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.round(window.innerWidth * ratio);
    var height = Math.round(window.innerHeight * ratio);
    var text = UTF8ToString(_wundo_place(width, height));
    if (text + ratio === placed) return;
    placed = text + ratio;
    var area = JSON.parse(text);
    var style = Module.canvas.style;
    style.position = 'fixed';
    style.left = area[0] / ratio + 'px';
    style.top = area[1] / ratio + 'px';
    // Half a pixel over, so that SDL, which drops the fraction, gives the canvas the area's
    // pixels where they are no whole number of page pixels (a ratio of 3, say).
    style.width = (area[2] + 0.5) / ratio + 'px';
    style.height = (area[3] + 0.5) / ratio + 'px';
    window.dispatchEvent(new Event('resize'));
  };
  window.addEventListener('resize', place);
  place();
};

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

Module.wundoDumpText = function () {
  return UTF8ToString(_wundo_dump());
};

Module.wundoDump = function () {
  return JSON.parse(Module.wundoDumpText());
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
