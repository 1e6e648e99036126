// Runs inside the game's module before it starts.
//
// Saved progress: SDL keeps the player's files (progress, settings, records) under /libsdl, and that
// folder lives in the browser's IndexedDB. It is read in before the game starts. The game saves a file
// by renaming a complete new one over it, and each such rename starts a write-back to IndexedDB at
// once; a write-back copies the folder between frames in one transaction, so the store holds either
// the old or the new file, never half of one. A write-back takes a moment, and a tab closed within it
// would lose the change, so whenever the page hides (which comes before a close or a reload) the files
// are also copied into localStorage, which writes before it returns. At the next start each file is
// taken from whichever of the two holds it newer.
var SAVES = '/libsdl';
var SAVES_COPY = 'prospector-saves';

// Every saved file under the folder, by path: its bytes and when it was written. Temporary files of a
// save in progress and damaged files set aside are left out.
function savedFiles() {
  var files = {};
  (function walk(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..' || name.indexOf('.tmp-') >= 0 || name.indexOf('.corrupt-') >= 0) return;
      var path = dir + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) walk(path);
      else if (FS.isFile(stat.mode)) files[path] = { mtime: stat.mtime.getTime(), bytes: FS.readFile(path) };
    });
  })(SAVES);
  return files;
}

function toBase64(bytes) {
  var text = '';
  for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function fromBase64(text) {
  var binary = atob(text);
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The synchronous copy, written as the page hides.
function copyToLocalStorage() {
  try {
    var files = savedFiles();
    var copy = {};
    Object.keys(files).forEach(function (path) {
      copy[path] = { mtime: files[path].mtime, data: toBase64(files[path].bytes) };
    });
    localStorage.setItem(SAVES_COPY, JSON.stringify(copy));
  } catch (e) {
    console.warn('Progress could not be copied to this browser\'s local storage (' + e + ').');
  }
}

// Files of the copy newer than those IndexedDB gave (or that it lacks) replace them; true when any did.
function takeNewerFromLocalStorage() {
  var copy;
  try {
    copy = JSON.parse(localStorage.getItem(SAVES_COPY) || '{}');
  } catch (e) {
    console.warn('The copy of the progress in local storage is damaged (' + e + '); it is not used.');
    return false;
  }
  var taken = false;
  Object.keys(copy || {}).forEach(function (path) {
    var entry = copy[path];
    if (path.indexOf(SAVES + '/') !== 0 || !entry || typeof entry.data !== 'string' || typeof entry.mtime !== 'number')
      return;
    if (FS.analyzePath(path).exists && FS.stat(path).mtime.getTime() >= entry.mtime) return;
    try {
      var dir = path.slice(0, path.lastIndexOf('/'));
      if (!FS.analyzePath(dir).exists) FS.mkdirTree(dir);
      FS.writeFile(path, fromBase64(entry.data));
      FS.utime(path, entry.mtime, entry.mtime);
      taken = true;
    } catch (e) {
      console.warn('The copy of ' + path + ' in local storage could not be used (' + e + ').');
    }
  });
  return taken;
}

// Completed write-backs to IndexedDB, and whether one is under way or due (for tests).
Module.progressWrites = 0;
var writing = false;
var again = false;
Module.savingProgress = function () { return writing || again; };
function writeBack() {
  if (writing) { again = true; return; }
  writing = true;
  FS.syncfs(false, function (err) {
    writing = false;
    if (err) console.warn('Progress could not be saved in this browser (' + err + ').');
    else ++Module.progressWrites;
    if (again) { again = false; writeBack(); }
  });
}

// Device motion: the game asks in its first frame whether the device has a tilt sensor (a first visit
// calibrates it), and a browser's first motion event comes a moment after one listens. The page listens
// from its start (index.html: Module.motionReading, Module.motionListenedAt, Module.onMotionReading);
// the start waits for a first reading until MOTION_WAIT_MS after the listening began (the download
// mostly covers it; a device without the sensor never sends one), and the game's own reader begins
// from the latest reading (engine/input/DeviceMotion). A device without a touch screen (a desktop) is
// not waited for.
var MOTION_WAIT_MS = 500;

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (!Module.motionReading && navigator.maxTouchPoints > 0) {
    addRunDependency('device-motion');
    var waiting = true;
    var motionSeen = function () {
      if (waiting) removeRunDependency('device-motion');
      waiting = false;
    };
    Module.onMotionReading = motionSeen;
    setTimeout(motionSeen, Math.max(0, Module.motionListenedAt + MOTION_WAIT_MS - performance.now()));
  }
  FS.mkdir(SAVES);
  FS.mount(IDBFS, {}, SAVES);
  addRunDependency('saved-progress');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Saved progress could not be read from this browser (' + err + '); starting afresh.');
    if (takeNewerFromLocalStorage()) writeBack();
    removeRunDependency('saved-progress');
  });
  // A save is complete when its file is renamed into place.
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    if (String(to).indexOf(SAVES + '/') === 0) writeBack();
  };
  function onHide() {
    copyToLocalStorage();
    writeBack();
  }
  window.addEventListener('pagehide', onHide);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') onHide();
  });
});

// The running game's state as the desktop's --dump writes it (scene, objects, GUI, saved progress);
// there from the moment the game runs.
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  Module.stateDump = function () {
    return JSON.parse(UTF8ToString(Module._prospector_state_dump()));
  };
});
