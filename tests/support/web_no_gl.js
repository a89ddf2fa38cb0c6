// web_no_gl.js - the GL 1.x and GLU calls the portable libraries make, for
// the web build's test programs under node, which have no GL: each call ends
// the program with its name. The compiler takes a function from here only
// where the program defines none, so a GL layer of the program's own
// replaces these as it comes.
// Depends on the compiler's JavaScript runtime (abort).
var talvNoGl = {};
[
  'glColor3f', 'glColor4f', 'glEnd', 'glFogf', 'glLightf', 'glLightfv', 'glNormal3f', 'glPopMatrix',
  'glPushMatrix', 'glRotatef', 'glTexCoord2f', 'glTranslatef', 'glVertex3f', 'gluLookAt', 'gluPerspective',
].forEach(function(name) {
  talvNoGl[name] = new Function('abort(' + JSON.stringify(name + ': no GL in the web test programs') + ');');
});
mergeInto(LibraryManager.library, talvNoGl);
