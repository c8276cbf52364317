// Runs before the game's main(): the player's data directory /data lives in
// the browser's IndexedDB (IDBFS). main() waits until the stored files are
// loaded; Module.velkanFlush() (called by the game after every committed
// write) saves them back, one save at a time, a further request folded into
// the next save. A failed save (quota, storage refused) is kept in
// Module.velkanStorageProblem for the game to show.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('velkan-data');
  FS.syncfs(true, function (error) {
    if (error) Module.velkanStorageProblem = 'the stored game data could not be read (' + error + ')';
    removeRunDependency('velkan-data');
  });
});
Module.velkanSaving = false;
Module.velkanSaveAgain = false;
Module.velkanSaves = 0;
Module.velkanFailures = 0;
Module.velkanFlush = function () {
  if (Module.velkanSaving) { Module.velkanSaveAgain = true; return; }
  Module.velkanSaving = true;
  FS.syncfs(false, function (error) {
    Module.velkanSaving = false;
    if (error) {
      // A file the game replaced while the save ran (a journal, a renamed
      // temporary) fails one save; a storage that refuses fails every one.
      if (++Module.velkanFailures < 3) {
        Module.velkanSaveAgain = true;
      } else {
        Module.velkanStorageProblem = 'the browser refused to store the game data (' + error + ')';
        console.error('velkan: ' + Module.velkanStorageProblem);
        if (Module.velkanStorageChanged) Module.velkanStorageChanged(Module.velkanStorageProblem);
      }
    } else {
      if (Module.velkanStorageProblem && Module.velkanStorageChanged) Module.velkanStorageChanged('');
      Module.velkanStorageProblem = '';
      Module.velkanFailures = 0;
      Module.velkanSaves++;
    }
    if (Module.velkanSaveAgain) {
      Module.velkanSaveAgain = false;
      setTimeout(Module.velkanFlush, error ? 100 : 0);
    }
  });
};

// SDL's audio asks the runtime to resume its AudioContext on the page's first
// gesture (browsers start audio suspended); this toolchain's runtime lacks the
// helper, so it is here.
function autoResumeAudioContext(context, elements) {
  const targets = elements || [document, document.getElementById('canvas')];
  const resume = function () {
    if (context.state === 'suspended') context.resume();
    if (context.state !== 'suspended') {
      for (const target of targets) for (const kind of ['keydown', 'mousedown', 'touchstart', 'touchend'])
        if (target) target.removeEventListener(kind, resume);
    }
  };
  for (const target of targets) for (const kind of ['keydown', 'mousedown', 'touchstart', 'touchend'])
    if (target) target.addEventListener(kind, resume);
}

// SDL's audio calls its C callback through dynCall(signature, pointer, args),
// which this toolchain's runtime leaves out unless asked for at link time.
function dynCall(signature, pointer, args) {
  const callee = wasmTable.get(pointer);
  return args && args.length ? callee.apply(null, args) : callee();
}
