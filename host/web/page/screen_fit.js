// How large the graphics screen is shown, and where: by a whole factor in
// device pixels, starting on a whole device pixel, so that every emulated
// pixel is a square of the same device pixels.

// The screen in the space (CSS pixels) by the largest whole factor in
// device pixels that wholeFactor (the module's rule, the one the window
// and the terminal use) allows; where not even one device pixel a pixel
// fits, 1:1 in a space that pans rather than dropping pixels. The sizes in
// CSS pixels, and whether it pans.
export function fitInDevicePixels(wholeFactor, width, height, space, ratio) {
  // A hair of tolerance: a space of 1169.9999 device pixels is 1170.
  const device = (css) => Math.floor(css * ratio + 1e-6);
  const factor = Math.max(1, wholeFactor(width, height, device(space.width),
                                         device(space.height)));
  return {
    factor,
    cssWidth: width * factor / ratio,
    cssHeight: height * factor / ratio,
    pans: width * factor > device(space.width) || height * factor > device(space.height),
  };
}

// Sizes the frame around the canvas and scales the canvas in it. The frame
// takes the screen's size in the layout; the canvas is scaled by a
// transform, which, unlike a CSS size, lands exactly on device pixels.
export function showScaled(frame, canvas, shown, ratio, centreIn) {
  // The browser clips a scaled canvas on whole CSS pixels: rounded up, so
  // that the frame never cuts off the canvas's last device pixel.
  const layoutSize = (css) => Math.ceil(css - 0.001);
  frame.style.width = `${layoutSize(shown.cssWidth)}px`;
  frame.style.height = `${layoutSize(shown.cssHeight)}px`;
  placeOnDevicePixels(frame, ratio, centreIn, shown);
  canvas.style.transform = `scale(${shown.factor / ratio})`;
}

// The frame starts on a whole device pixel of the document (else each
// pixel's edges would be smeared over two), centred in centreIn if given.
// The browser places a scaled canvas on whole CSS pixels, so the start is
// one of those that is also a whole device pixel: every one at a whole
// device-pixel ratio, every second at 1.5.
function placeOnDevicePixels(frame, ratio, centreIn, shown) {
  frame.style.marginLeft = frame.style.marginTop = '';
  const box = frame.getBoundingClientRect();
  let step = 1;
  while (step < 8 && Math.abs(step * ratio - Math.round(step * ratio)) > 0.01) step++;
  const centre = centreIn ? [
    Math.max(0, (centreIn.width - shown.cssWidth) / 2),
    Math.max(0, (centreIn.height - shown.cssHeight) / 2),
  ] : [0, 0];
  const [left, top] = [box.left + window.scrollX, box.top + window.scrollY].map(
      (at, i) => Math.ceil((at + centre[i] - 0.001) / step) * step - at);
  frame.style.marginLeft = `${left}px`;
  frame.style.marginTop = `${top}px`;
}
