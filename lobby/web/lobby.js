// The lobby page: lists every table of every server from /api/tables, grouped
// by server, and offers cuevora:// links that open the client at a table.
// Every text from the list reaches the page through textContent or an
// attribute set by the DOM, never as markup.
'use strict';

(function () {
  const kPollMs = 2000;
  const kNameKey = 'cuevora.name';
  const nameBox = document.getElementById('name');
  const nameNote = document.getElementById('name-note');
  const status = document.getElementById('status');
  const servers = document.getElementById('servers');
  let last = null;

  function storedName() {
    try { return localStorage.getItem(kNameKey) || ''; } catch (e) { return ''; }
  }

  // The table's rules: 1..31 bytes once in GBK (about 15 Chinese characters
  // or 31 letters), no blanks, no backtick.
  function nameProblem(name) {
    if (name === '') return 'Enter a name to join or watch.';
    if (/[\s`]/.test(name)) return 'No spaces or backticks in a name.';
    let bytes = 0;
    for (const ch of name) bytes += ch.codePointAt(0) < 0x80 ? 1 : 2;
    if (bytes > 31) return 'That name is too long.';
    return '';
  }

  function tableLink(table, name) {
    const host = table.host.indexOf(':') >= 0 ? '[' + table.host + ']' : table.host;
    return 'cuevora://' + host + ':' + table.port + '/?name=' + encodeURIComponent(name);
  }

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

  function actions(table, name, usable) {
    const cell = element('td');
    const open = table.seats.some(function (s) { return s === null; });
    const labels = open && !table.playing ? ['Join', 'Watch'] : ['Watch'];
    for (const label of labels) {
      if (usable) {
        const a = element('a', label);
        a.href = tableLink(table, name);
        a.className = label.toLowerCase();
        cell.appendChild(a);
      } else {
        cell.appendChild(element('span', label, 'off'));
      }
    }
    return cell;
  }

  function render(list) {
    if (!list) return;
    const name = nameBox.value;
    const problem = nameProblem(name);
    nameNote.textContent = problem;
    const byServer = new Map();
    for (const t of list.tables) {
      if (!byServer.has(t.server)) byServer.set(t.server, []);
      byServer.get(t.server).push(t);
    }
    const fragment = document.createDocumentFragment();
    for (const [server, tables] of byServer) {
      const section = element('section');
      section.className = 'server';
      section.appendChild(element('h2', server));
      const grid = element('table');
      const head = element('tr');
      for (const h of ['Table', 'Seat 1', 'Seat 2', 'Watchers', 'Frame', '']) head.appendChild(element('th', h));
      grid.appendChild(head);
      for (const t of tables) {
        const row = element('tr');
        row.className = 'table';
        row.appendChild(element('td', String(t.table + 1)));
        for (const seat of t.seats) {
          row.appendChild(seat === null ? element('td', 'open seat', 'open') : element('td', seat, 'seat'));
        }
        row.appendChild(element('td', String(t.watchers)));
        row.appendChild(t.playing ? element('td', 'in play ' + t.scores[0] + ' : ' + t.scores[1], 'playing')
                                  : element('td', 'waiting'));
        row.appendChild(actions(t, name, problem === ''));
        grid.appendChild(row);
      }
      section.appendChild(grid);
      fragment.appendChild(section);
    }
    servers.replaceChildren(fragment);
    const count = list.tables.length;
    status.className = list.reachable ? 'note' : 'note down';
    status.textContent = (list.reachable ? '' : 'The directory cannot be reached; the list may be old. ') +
        count + (count === 1 ? ' table on ' : ' tables on ') + byServer.size +
        (byServer.size === 1 ? ' server.' : ' servers.');
  }

  function poll() {
    fetch('/api/tables', { cache: 'no-store' })
      .then(function (r) { if (!r.ok) throw new Error(String(r.status)); return r.json(); })
      .then(function (list) {
        if (list.version !== 1 || !Array.isArray(list.tables)) throw new Error('unknown list');
        last = list;
        render(last);
      })
      .catch(function () {
        status.className = 'note down';
        status.textContent = 'The lobby cannot be reached; trying again.';
      })
      .finally(function () { setTimeout(poll, kPollMs); });
  }

  function keepName() {
    try { localStorage.setItem(kNameKey, nameBox.value); } catch (e) { /* private mode: not kept */ }
  }

  // A link to the lobby may carry the name (/?name=...); it is then kept.
  const given = new URLSearchParams(window.location.search).get('name');
  nameBox.value = given !== null ? given.slice(0, 31) : storedName();
  if (given !== null) keepName();
  nameBox.addEventListener('input', function () {
    keepName();
    render(last);
  });
  poll();
})();
