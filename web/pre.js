// The page's half of the browser platform: the command line from the address, the store on
// IndexedDB, tilt, sound, full screen and the tilt permission from the player's gestures, and the
// test hooks.
if (typeof window !== 'undefined') {
  const query = new URLSearchParams(location.search);
  const dpr = window.devicePixelRatio || 1;
  const args = ['--data-dir', '/data',
                '--size', Math.round(innerWidth * dpr) + 'x' + Math.round(innerHeight * dpr)];
  // Only whole numbers are taken from the address; the game checks their ranges itself.
  for (const name of ['level', 'train', 'seed', 'frames']) {
    const v = query.get(name);
    if (v !== null && /^[0-9]{1,9}$/.test(v)) args.push('--' + name, v);
  }
  const scene = query.get('scene');
  if (scene !== null && /^[A-Za-z-]{1,40}$/.test(scene)) args.push('--scene', scene);
  if (query.get('autopilot') === '1') args.push('--autopilot');
  if (query.has('ads') && ['ready', 'none', 'absent'].includes(query.get('ads'))) args.push('--ads', query.get('ads'));
  Module.arguments = args;
  Module.tanklineUnpaced = query.get('pace') === 'none';

  Module.preRun = (Module.preRun || []).concat([function () {
    // Software WebGL (SwiftShader) pays for every sample: no multisampling there.
    const probe = document.createElement('canvas').getContext('webgl2');
    const info = probe && probe.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    if (/SwiftShader|llvmpipe|Software/i.test(renderer)) ENV.TANKLINE_MSAA = '1';

    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('tankline-store');
    FS.syncfs(true, (err) => {
      if (err) console.warn('Tankline: saved progress could not be read from the browser (' + err + ')');
      removeRunDependency('tankline-store');
    });
  }]);

  // One copy to IndexedDB at a time; a request while one runs makes one more after it.
  let syncing = false, again = false;
  Module.tanklineSyncStore = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('Tankline: saving progress in the browser failed (' + err + ')');
      if (again) { again = false; Module.tanklineSyncStore(); }
    });
  };
  Module.tanklineSyncing = () => syncing || again;
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.ccall('tankline_page_hidden', null, [], []);
  });

  Module.tanklineEnded = function () {
    tanklineMessage('Tankline has closed. Reload the page to play again.');
  };

  // Calls a hook that hands back a C string (freed here), or null.
  function hookText(name, types, args) {
    if (!Module.calledRun) return null;
    const p = Module.ccall(name, 'number', types, args);
    if (!p) return null;
    const text = UTF8ToString(p);
    _free(p);
    return text;
  }

  // The test hooks: the game's state dump (what --dump-state writes), where a UI element is in
  // page pixels and the text it shows, the driven vehicle's place and heading, and its objective
  // with the way there.
  window.tanklineState = function () {
    const text = hookText('tankline_state_dump', [], []);
    return text && JSON.parse(text);
  };
  window.tanklineRect = function (path) {
    const text = hookText('tankline_ui_rect', ['string'], [path]);
    if (!text) return null;
    const [x, y, w, h] = text.split(' ').map(Number);
    const k = Module.canvas.clientWidth / Module.canvas.width; // canvas pixels to page pixels
    return { x: x * k, y: y * k, width: w * k, height: h * k };
  };
  window.tanklineText = (path) => hookText('tankline_ui_text', ['string'], [path]);
  // A switch's or a slider's value (0..1), or null; the texts on screen with the canvas pixels
  // each was drawn at, and the canvas pixels to a page pixel.
  window.tanklineValue = function (path) {
    const v = Module.calledRun ? Module.ccall('tankline_ui_value', 'number', ['string'], [path]) : -1;
    return v < 0 ? null : v;
  };
  window.tanklineTexts = function () {
    const text = hookText('tankline_ui_texts', [], []);
    return text && JSON.parse(text);
  };
  // The last frame the renderer drew, as PNG bytes.
  window.tanklineFrame = function () {
    if (!Module.calledRun || !Module.ccall('tankline_save_frame', 'number', ['string'], ['/tmp/frame.png'])) return null;
    return FS.readFile('/tmp/frame.png');
  };
  window.tanklineTarget = function () {
    const text = hookText('tankline_target', [], []);
    return text && JSON.parse(text);
  };
  window.tanklineVehicle = function () {
    const text = hookText('tankline_vehicle', [], []);
    return text && JSON.parse(text);
  };

  // Tilt: the device's left-right roll steers when the player picks Tilt, as a gamepad's motion
  // sensor does: gravity's pull along the screen's width, a full turn at about 30 degrees of roll.
  // Gravity is worked out from beta and gamma because the angles themselves jump about near
  // upright (gamma wraps at +-90 there), which is how a phone is held to steer.
  function onOrientation(e) {
    if (e.beta === null || e.gamma === null || !Module.calledRun) return;
    const b = e.beta * Math.PI / 180, g = e.gamma * Math.PI / 180;
    const x = Math.cos(b) * Math.sin(g), y = -Math.sin(b); // towards the device's right and top
    const angle = ((screen.orientation ? screen.orientation.angle : window.orientation || 0) + 360) % 360;
    const across = angle === 90 ? -y : angle === 180 ? -x : angle === 270 ? y : x; // towards the screen's right
    Module.ccall('tankline_set_tilt', null, ['number'], [Math.max(-1, Math.min(1, across / 0.5))]);
  }
  const askForTilt = typeof DeviceOrientationEvent !== 'undefined' && DeviceOrientationEvent.requestPermission;
  if (typeof DeviceOrientationEvent !== 'undefined' && !askForTilt) addEventListener('deviceorientation', onOrientation);

  // Full screen, as the settings' switch shows and changes it: the page's own state (-1 while the
  // browser answers a request), entered in landscape on a phone. The switch's press comes in the
  // frame after its gesture, which the browser still counts as one (a few seconds after it).
  let fullscreenAnswering = false;
  Module.tanklineFullScreen = () => (fullscreenAnswering ? -1 : document.fullscreenElement ? 1 : 0);
  Module.tanklineRequestFullScreen = function (on) {
    const page = document.documentElement;
    if (on ? !page.requestFullscreen || document.fullscreenElement : !document.fullscreenElement) return;
    fullscreenAnswering = true;
    const asked = on ? page.requestFullscreen({ navigationUI: 'hide' }) : document.exitFullscreen();
    const answered = () => { fullscreenAnswering = false; };
    asked.then(answered, answered);
    if (on && screen.orientation && screen.orientation.lock)
      asked.then(() => screen.orientation.lock('landscape')).catch(() => {});
  };

  // A browser lets a page start sound, go full screen or ask for the motion sensor only inside a
  // gesture: a key, a mouse press, or a finger lifted (a finger put down is none, and that is when
  // emscripten's OpenAL tries to resume its audio). Sound resumes on any gesture it is suspended
  // at (a phone suspends it for a call too); a phone goes full screen in landscape once; tilt
  // asks until the player has answered.
  let fullscreenAsked = false, tiltAnswered = !askForTilt;
  function onGesture(e) {
    if (typeof AL === 'object') {
      for (const id in AL.contexts) {
        const audio = AL.contexts[id].audioCtx;
        if (audio.state !== 'running' && audio.state !== 'closed') audio.resume().catch(() => {});
      }
    }
    const touch = e.type === 'touchend' || e.pointerType === 'touch';
    if (touch && !fullscreenAsked) {
      fullscreenAsked = true;
      Module.tanklineRequestFullScreen(1);
    }
    if (!tiltAnswered) {
      DeviceOrientationEvent.requestPermission().then((state) => {
        if (tiltAnswered) return;
        tiltAnswered = true;
        if (state === 'granted') addEventListener('deviceorientation', onOrientation);
      }).catch(() => {}); // outside a gesture it throws: the next one asks again
    }
  }
  for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend']) addEventListener(type, onGesture, true);
}
