// Runs inside the game's module before it starts.
//
// Saved progress: SDL keeps the player's files under /libsdl, and that folder lives in the browser's
// IndexedDB. It is read in before the game starts; afterwards whatever changed is written back every
// second and when the page is hidden or left. The game replaces a file by renaming a complete new one
// over it within one frame, and a write-back copies the folder between frames in one transaction, so
// the store holds either the old or the new file, never half of one.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('saved-progress');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Saved progress could not be read from this browser (' + err + '); starting afresh.');
    removeRunDependency('saved-progress');
  });
});

Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  var writing = false;
  var again = false;
  // Completed write-backs (a test waits for one that started after a change).
  Module.progressWrites = 0;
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
  setInterval(writeBack, 1000);
  window.addEventListener('pagehide', writeBack);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') writeBack();
  });
});

// The running game's state as the desktop's --dump writes it (scene, objects, GUI, saved progress);
// there from the moment the game runs.
Module.postRun.push(function () {
  Module.stateDump = function () {
    return JSON.parse(UTF8ToString(Module._prospector_state_dump()));
  };
});
