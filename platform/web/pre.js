// Runs before the game starts. The URL's query parameters are the host's settings
// (?ad-result=reward|fail|none, ?is-test-ad=TEXT, ?verbose, ?record[=NAME]), and
// window.partywalk is the page's way into the game, as the Android activity's native entry is
// there.
(function () {
  const params = new URLSearchParams(window.location.search);
  const args = [];
  for (const name of ['ad-result', 'is-test-ad']) {
    const value = params.get(name);
    if (value !== null) args.push('--' + name, value);
  }
  if (params.has('verbose')) args.push('--verbose');
  // ?record: the session is written as a `partywalk sim` script into the page's memory and
  // offered as a download (NAME, else partywalk-session.sim) when the game ends.
  const kRecordPath = '/partywalk-session.sim';
  const recordName = (params.get('record') || '').replace(/[^A-Za-z0-9._-]/g, '') ||
                     'partywalk-session.sim';
  if (params.has('record')) args.push('--record', kRecordPath);
  Module['arguments'] = (Module['arguments'] || []).concat(args);

  // Called by the game once the session has ended and the recording is complete.
  Module['offerRecording'] = function () {
    const data = FS.readFile(kRecordPath);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], { type: 'text/plain' }));
    link.download = recordName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    console.log('recording offered as ' + recordName);
  };

  // Called by the game once it has ended: a tab cannot close itself, so the page says goodbye
  // and offers the game again (a failure says so instead).
  Module['gameEnded'] = function (status) {
    document.getElementById('canvas').style.display = 'none';
    if (status !== 0)
      document.getElementById('goodbye-text').textContent = 'partywalk stopped (status ' + status + ')';
    const again = document.getElementById('again');
    again.onclick = () => window.location.reload();
    document.getElementById('goodbye').hidden = false;
    console.log('goodbye screen shown');
  };

  // The files the page fetched after the first frame (index.html), put where the game reads them.
  Module['putFiles'] = function (files, buffer) {
    const bytes = new Uint8Array(buffer);
    // (No destructuring here: the toolchain's JavaScript optimiser would mangle it.)
    for (const file of files) {
      FS.mkdirTree(file[0].slice(0, file[0].lastIndexOf('/')));
      FS.writeFile(file[0], bytes.subarray(file[1], file[2]));
    }
  };

  // Sound starts with the first tap. SDL resumes its audio when a touch starts, which is no
  // gesture to a browser (a touch's end is), so a phone refuses it and SDL does not ask again:
  // without this a phone would play the game silent. Both ends, as browsers differ in which
  // of them counts.
  for (const type of ['pointerup', 'touchend'])
    window.addEventListener(type, () => {
      const audio = Module['SDL2'] && Module['SDL2'].audioContext;
      if (audio && audio.state === 'suspended') audio.resume();
    }, true);

  // Copies at most `max` UTF-16 units of `text` into the program's memory.
  function put(text, max) {
    const units = Math.min(text.length, max);
    const at = _malloc(2 * units + 2);
    for (let i = 0; i < units; i++) HEAPU16[(at >> 1) + i] = text.charCodeAt(i);
    return [at, units];
  }

  // sendMessage(receiver, operation, message): a message from the host to a scene object's
  // operation, as the Android activity's nativeSendMessage. It goes through the same inbox
  // and limits and reaches the game before its next frame; a receiver or operation the game
  // has not registered is dropped. Before the game runs (or after it ends) it is dropped.
  window.partywalk = {
    sendMessage(receiver, operation, message) {
      if (!runtimeInitialized || typeof receiver !== 'string' || typeof operation !== 'string')
        return;
      const text = message === null || message === undefined ? '' : String(message);
      // One unit past the name limit is enough to tell the C++ side the name is too long.
      const nameMax = _pw_web_max_units(0) + 1;
      const pieces = [put(receiver, nameMax), put(operation, nameMax),
                      put(text, _pw_web_max_units(1))];
      _pw_web_send_message(pieces[0][0], pieces[0][1], pieces[1][0], pieces[1][1],
                           pieces[2][0], pieces[2][1]);
      for (const [at] of pieces) _free(at);
    },
  };
})();
