// Runs before the game's main(): the saves folder in the page's IndexedDB, the game's arguments,
// and what the page tells the game about its storage. (Linked in with --pre-js.)
var Module = typeof Module !== "undefined" ? Module : {};

(function () {
  var savesDir = "/saves";
  // The game keeps its saves, preferences and log in the IndexedDB-backed folder.
  Module.arguments = (Module.arguments || []).concat(["--data-dir", savesDir]);

  var syncing = false, again = false, failure = "";
  function copyOut() {
    syncing = true;
    again = false;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        // A refused write is most often the quota: the game says it as a full disk.
        var quota = err && (err.name === "QuotaExceededError" || /quota/i.test(String(err.message || err)));
        failure = quota ? "No space left on device (the browser's storage is full)"
                        : "the browser could not store the saves (" + String(err.message || err) + ")";
        console.error("saves not stored: " + (err.message || err));
      } else {
        failure = "";
      }
      if (Module.onPersisted) Module.onPersisted(failure);
      if (again) copyOut();
    });
  }
  // Called by the game after each file it replaces; copies run one at a time, the last one
  // catching up whatever came in while another ran.
  Module.mwPersist = function () {
    if (syncing) again = true;
    else copyOut();
  };
  Module.mwPersistState = function () {
    return {pending: syncing || again, failure: failure};
  };

  // What the game says about one of its UI objects (page_query.h), for the page's tests.
  Module.mwQuery = function (name) {
    if (!Module.mwRun) return {found: false};
    var p = ccall("mw_web_query", "number", ["number", "string"], [Module.mwRun, name]);
    var text = UTF8ToString(p);
    Module._free(p);
    return JSON.parse(text);
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(savesDir);
    FS.mount(IDBFS, {}, savesDir);
    addRunDependency("saves");
    // Ask the browser to keep the saves under storage pressure (an installed app usually may).
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    FS.syncfs(true, function (err) {
      if (err) console.error("saves could not be read from the browser's storage: " + err);
      removeRunDependency("saves");
    });
  });
})();
